/*
 * Shows the signed-in user's letter, names and counts on a painted panel. The constructor creates
 * the labels, then takes the user query and calls sync(), which fills them; each later change of
 * the query runs sync() again. The text getters read the labels back, so they tell what was last
 * filled in, even while the card is hidden.
 */
#include "usercard.h"

#include "core/views/theme.h"
#include "core/views/uicontext.h"
#include "core/views/widgets.h"
#include "providers/github/githubqueries.h"
#include "providers/github/repos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace corvane {

using namespace theme;

namespace {
const QColor kSlate = QColor::fromRgb(color::slate);
} // namespace

UserCard::UserCard(UiContext& ui, GitHubClient& client, const QString& token, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 16, 20, 16);
    row->setSpacing(14);
    // The avatar is drawn from the login's first letter: its picture lives on a host the program does not call.
    m_avatar =
        new AvatarWidget(48, QColor::fromRgb(color::buttonBorder), QColor::fromRgb(color::outlineVariant),
                         QColor::fromRgb(color::onSurface), 18, this);
    row->addWidget(m_avatar);
    auto* col = new QVBoxLayout;
    col->setSpacing(3);
    auto* names = new QHBoxLayout;
    names->setSpacing(8);
    m_name = makeLabel(QString(), 16, QFont::Bold, QColor::fromRgb(color::onSurface), this);
    m_login = makeLabel(QString(), 13, QFont::Normal, QColor::fromRgb(color::outline), this);
    names->addWidget(m_name);
    names->addWidget(m_login);
    names->addStretch();
    col->addLayout(names);
    m_counts = makeLabel(QString(), 12, QFont::Normal, kSlate, this);
    col->addWidget(m_counts);
    row->addLayout(col, 1);
    m_user = ui.app.queries.use(github::userQuery(client, token));
    onQueryChange(m_user.get(), this, [this] { sync(); });
    sync();
}

void UserCard::sync()
{
    const QueryState& s = m_user->state();
    // Visibility follows the data and not the outcome of the last read, so a failure that leaves
    // earlier data in place keeps the card up.
    setVisible(s.hasData);
    if (!s.hasData)
        return;
    const github::User& u = s.value<github::User>();
    // A login "octocat" gives "O"; an empty one gives "?".
    m_avatar->setLetter((u.login.isEmpty() ? QStringLiteral("?") : u.login.left(1)).toUpper());
    m_name->setText(github::displayName(u));
    m_login->setText(QStringLiteral("@") + u.login);
    m_counts->setText(github::repoCounts(u).join(QStringLiteral("   ")));
}

QString UserCard::nameText() const { return m_name->text(); }
QString UserCard::loginText() const { return m_login->text(); }
// Splits at the same three spaces sync() joins with, so the two must change together. Skipping
// empty parts makes a blank label give an empty list, not one empty string.
QStringList UserCard::countTexts() const { return m_counts->text().split(QStringLiteral("   "), Qt::SkipEmptyParts); }

void UserCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintPanel(p, rect(), withAlpha(color::card, 204), QColor::fromRgb(color::line), 16);
}

} // namespace corvane
