// What scripts/lint-looks must name (each line marked "// flagged") and must let pass (every other line).
// Read by the lint_looks_cases test as text; never compiled.
#include "core/views/theme.h"

#include <QLabel>
#include <QPainter>

namespace corvane {

using namespace theme;

void literals(QPainter& p, QLabel* label, const QString& fromLogic, QRgb token) {
    p.setPen(QColor(255, 180, 171));                                          // flagged
    p.setPen(QColor(0x4a, 0xe1, 0x76, 128));                                  // flagged
    p.setBrush(QColor{26, 32, 38});                                           // flagged
    const QColor named(0x45, 0x46, 0x4d);                                     // flagged
    const QColor fromText{QStringLiteral("#909097")};                         // flagged
    p.setPen(QColor("#4ae176"));                                              // flagged
    p.setPen(QColor(QStringLiteral("#bdc2ff")));                              // flagged
    p.setPen(QColor(QLatin1String("red")));                                   // flagged
    p.setPen(QColor(Qt::white));                                              // flagged
    p.setBrush(Qt::black);                                                    // flagged
    p.fillRect(QRect(), Qt::darkGray);                                        // flagged
    p.setPen(QColor::fromRgb(0xff818cf8));                                    // flagged
    p.setPen(QColor::fromRgbF(0.5, 0.5, 0.5));                                // flagged
    const QRgb mixed = qRgba(1, 2, 3, 4);                                     // flagged
    const QRgb raw = 0xff45464d;                                              // flagged
    label->setStyleSheet(QStringLiteral("color: red;"));                      // flagged
    label->setText(QStringLiteral("<span style=\"color:#45464d\">›</span>")); // flagged
    const QString chip = QStringLiteral("rgba(74,225,118,0.1)");              // flagged
    const QString shortHex = QStringLiteral("#fff");                          // flagged
    label->setStyleSheet(                                                     // flagged
        QString());

    // Named colours, tokens at an opacity, colours handed over by a logic module and transparency pass.
    p.setPen(QColor::fromRgb(color::error));
    p.setBrush(withAlpha(color::card, 153));
    p.setBrush(alpha(color::accent, 0.1));
    p.setPen(QColor(fromLogic));
    p.setPen(QColor(token));
    const QColor copied(fromLogic);
    p.setPen(copied);
    p.setBrush(Qt::transparent);
    p.setBrush(QColor(Qt::transparent));
    styleText(label, QColor::fromRgb(color::outline));
    // Mentions in comments ("#4ae176", QColor(1, 2, 3), setStyleSheet) and texts that only look alike pass.
    label->setText(QStringLiteral("Issue #1234 and PR #12 are open")); /* QColor(Qt::red) */
    label->setText(QStringLiteral("icon:%1:%2").arg(fromLogic).arg(token));
    const quint32 small = 0xffff;
    const QString hash = QStringLiteral("#%1").arg(small);
    Q_UNUSED(named);
    Q_UNUSED(fromText);
    Q_UNUSED(mixed);
    Q_UNUSED(raw);
    Q_UNUSED(chip);
    Q_UNUSED(shortHex);
    Q_UNUSED(hash);
}

} // namespace corvane
