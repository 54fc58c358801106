/*
 * Turns a verb, a subject and the way an action ended into the texts the user reads. actionWords
 * picks one language's three phrases, and the resulting ActionWords travels with the action until
 * it ends. outcomeToast then chooses between its success and failure titles, and announceOutcome
 * hands that toast to the popup host. Nothing is kept between calls.
 */
#include "actionfeedback.h"

#include "ui/popups.h"

namespace corvane {

namespace {
// Each verb in both languages: while it runs, when it is done, when it failed.
struct Words {
    // These point at string literals, which last for the whole run, so a Words can be copied
    // freely.
    const char16_t* pending;
    const char16_t* done;
    const char16_t* failed;
};
struct VerbWords {
    Words english;
    Words spanish;
};

VerbWords wordsOf(ActionVerb verb)
{
    switch (verb) {
    case ActionVerb::Deploy:
        return {{u"Deploying…", u"Deploy started", u"Deploy failed"}, {u"Desplegando…", u"Deploy iniciado", u"Deploy fallido"}};
    case ActionVerb::Redeploy:
        return {{u"Redeploying…", u"Redeploy started", u"Redeploy failed"}, {u"Desplegando…", u"Redeploy iniciado", u"Redeploy fallido"}};
    case ActionVerb::Cancel:
        return {{u"Cancelling…", u"Deployment cancelled", u"Cancel failed"}, {u"Cancelando…", u"Deployment cancelado", u"No se pudo cancelar"}};
    case ActionVerb::Suspend:
        return {{u"Suspending…", u"Service suspended", u"Suspend failed"}, {u"Suspendiendo…", u"Servicio suspendido", u"No se pudo suspender"}};
    case ActionVerb::Resume:
        return {{u"Resuming…", u"Service resumed", u"Resume failed"}, {u"Reanudando…", u"Servicio reanudado", u"No se pudo reanudar"}};
    case ActionVerb::Pause:
        return {{u"Pausing…", u"Service paused", u"Pause failed"}, {u"Pausando…", u"Servicio pausado", u"No se pudo pausar"}};
    case ActionVerb::Create: return {{u"Creating…", u"Created", u"Create failed"}, {u"Creando…", u"Creado", u"No se pudo crear"}};
    case ActionVerb::Delete: return {{u"Deleting…", u"Deleted", u"Delete failed"}, {u"Eliminando…", u"Eliminado", u"No se pudo eliminar"}};
    case ActionVerb::Save: return {{u"Saving…", u"Saved", u"Save failed"}, {u"Guardando…", u"Guardado", u"No se pudo guardar"}};
    }
    // The switch has no default, so a value outside the listed verbs lands here and still gets
    // readable words.
    return {{u"…", u"Done", u"Action failed"}, {u"…", u"Hecho", u"Acción fallida"}};
}
} // namespace

ActionWords actionWords(ActionVerb verb, const QString& subject, PageLanguage language)
{
    const VerbWords both = wordsOf(verb);
    const Words& w = language == PageLanguage::Spanish ? both.spanish : both.english;
    return {QString::fromUtf16(w.pending), QString::fromUtf16(w.done), QString::fromUtf16(w.failed), subject};
}

ToastMessage outcomeToast(const ActionWords& words, const std::optional<QString>& failure)
{
    // The presence of a failure decides, not its text: an empty message still makes an error
    // toast.
    if (failure)
        return {QStringLiteral("error"), words.failed, *failure};
    return {QStringLiteral("success"), words.done, words.subject};
}

void announceOutcome(PopupHost* popups, const ActionWords& words, const std::optional<QString>& failure)
{
    // Without a popup host the outcome is dropped silently, so callers need no check of their own.
    if (popups)
        popups->showToast(outcomeToast(words, failure));
}

} // namespace corvane
