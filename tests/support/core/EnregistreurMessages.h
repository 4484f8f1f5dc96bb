#pragma once

#include "MessageKelm.h"

#include <QList>
#include <QString>
#include <QStringList>

// One message as the user would have seen it: the text after AfficherMessage prepared it, the dialog
// type, the buttons, the title the dialog would bear, and the answer that was given.
struct MessageAffiche {
    QString texte;
    TMsgDlgType type = mtWarning;
    TMsgDlgButtons boutons;
    int aide = 0;
    QString titre;
    TModalResult reponse = mrNone;
};

// Stands in for the message dialog while it lives: records every message and answers it. Answers given
// with repondre() are used in order; once they are used up, each message gets the answer Esc would give
// (Cancel, else No, else OK). The previous displayer comes back at destruction.
class EnregistreurMessages : public IAfficheurMessages {
public:
    EnregistreurMessages();
    ~EnregistreurMessages() override;
    EnregistreurMessages(const EnregistreurMessages&) = delete;
    EnregistreurMessages& operator=(const EnregistreurMessages&) = delete;

    TModalResult Afficher(const QString& texte, TMsgDlgType type, TMsgDlgButtons boutons, int aide) override;

    // Queues the answers to the next messages.
    void repondre(std::initializer_list<TModalResult> reponses);

    const QList<MessageAffiche>& messages() const { return m_messages; }
    QStringList textes() const;
    // The only message shown; fails the current test when there is not exactly one.
    MessageAffiche unique() const;
    void vider() { m_messages.clear(); }

private:
    IAfficheurMessages* m_precedent;
    QList<MessageAffiche> m_messages;
    QList<TModalResult> m_reponses;
};
