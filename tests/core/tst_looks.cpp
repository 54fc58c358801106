// The named looks draw the colours they are given: a chip's fill and border, and the texts the logic modules keep.
#include "ui/theme.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>

#include "testmain.h"
namespace tst_looks {

using namespace corvane;

namespace {
// `colour` drawn over opaque black, as a pixel reads it.
QRgb overBlack(const QColor& colour)
{
    const qreal a = colour.alphaF();
    return qRgb(qRound(colour.red() * a), qRound(colour.green() * a), qRound(colour.blue() * a));
}

bool near(QRgb got, QRgb want)
{
    return std::abs(qRed(got) - qRed(want)) <= 2 && std::abs(qGreen(got) - qGreen(want)) <= 2 &&
           std::abs(qBlue(got) - qBlue(want)) <= 2;
}
} // namespace

class TestLooks : public QObject {
    Q_OBJECT
private slots:
    // A chip on a black card: its padding shows the fill, its top edge the border (or the fill again without one).
    // Borders are opaque here: a translucent one is drawn over the fill, which only restates Qt's blending.
    void chipDrawsItsColours_data()
    {
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("border");
        const theme::ChipLook tinted = theme::chip::tinted(QColor::fromRgb(theme::color::secondary), 0.1, 1.0, 4, 6, 10);
        QTest::newRow("tinted") << tinted.fill << tinted.border;
        QTest::newRow("state, no border") << theme::alpha(theme::color::warning, 0.1) << QColor(Qt::transparent);
        QTest::newRow("from a logic table") << theme::fromCss(theme::cssRgba(theme::color::accentLight, 0.08))
                                            << theme::fromCss(theme::cssHex(theme::color::outlineVariant));
    }
    void chipDrawsItsColours()
    {
        QFETCH(QColor, fill);
        QFETCH(QColor, border);
        QWidget card;
        card.setAutoFillBackground(true);
        QPalette pal = card.palette();
        pal.setColor(QPalette::Window, Qt::transparent);
        card.setPalette(pal);
        card.setStyleSheet(QString()); // no inherited look
        auto* layout = new QVBoxLayout(&card);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* chip = new QLabel(QStringLiteral("x"), &card);
        layout->addWidget(chip);
        theme::styleChip(chip, {QColor::fromRgb(theme::color::secondary), fill, border, 4, 6, 10});
        card.resize(80, 40);
        QImage image(card.size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        card.render(&image, {}, {}, QWidget::DrawChildren);
        const QRgb padding = image.pixel(image.width() / 2, 3);
        const QRgb edge = image.pixel(image.width() / 2, 0);
        QVERIFY2(near(padding, overBlack(fill)), qPrintable(QColor(padding).name()));
        QVERIFY2(near(edge, overBlack(border.alpha() ? border : fill)), qPrintable(QColor(edge).name()));
    }

    // The colour texts the logic modules compare and saved workflows keep.
    void cssTextsReadBack_data()
    {
        QTest::addColumn<quint32>("token");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<QString>("text");
        QTest::newRow("hex") << theme::color::accent << 1.0 << "#818cf8";
        QTest::newRow("hex, leading zero") << theme::color::inputBackground << 1.0 << "#080f14";
        QTest::newRow("tint") << theme::color::secondary << 0.1 << "rgba(74,225,118,0.1)";
        QTest::newRow("two decimals") << theme::color::buttonBorder << 0.25 << "rgba(47,53,60,0.25)";
    }
    void cssTextsReadBack()
    {
        QFETCH(quint32, token);
        QFETCH(double, opacity);
        QFETCH(QString, text);
        const QString written = opacity < 1 ? theme::cssRgba(token, opacity) : theme::cssHex(token);
        QCOMPARE(written, text);
        QCOMPARE(theme::fromCss(written), theme::alpha(token, opacity));
    }
};

CORVANE_TEST_MAIN(TestLooks)

} // namespace tst_looks
#include "tst_looks.moc"
