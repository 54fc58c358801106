// How every action of every provider answers: the row says what runs at once ("Deploying…"), a toast says how it
// ended (the service's own message when it failed), and the mutation's invalidations refresh the lists it touched.
// Row buttons (`RowActions`) and widget buttons (`ActionButton`) both answer through here.
#pragma once

#include <QString>

#include <optional>

namespace corvane {

class PopupHost;
struct ToastMessage;

enum class ActionVerb { Deploy, Redeploy, Cancel, Suspend, Resume, Pause, Create, Delete, Save };

// The words in the language of the page the action sits on.
enum class PageLanguage { English, Spanish };

struct ActionWords {
    QString pending; // on the row while it runs
    QString done;    // the success toast's title
    QString failed;  // the failure toast's title; its text is the failure's message
    QString subject; // what was acted on (a service's name), the success toast's text; may be empty
};

ActionWords actionWords(ActionVerb verb, const QString& subject = {}, PageLanguage language = PageLanguage::English);

// The toast for an action that ended with `failure` (none: it succeeded).
ToastMessage outcomeToast(const ActionWords& words, const std::optional<QString>& failure);
void announceOutcome(PopupHost* popups, const ActionWords& words, const std::optional<QString>& failure);

} // namespace corvane
