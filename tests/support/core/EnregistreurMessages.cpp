/*
 * Takes the place of the message displayer, answers each message without showing a dialog and
 * keeps a record of it. The constructor installs the object and remembers the previous displayer,
 * so nested recorders must end in reverse order of creation.
 */
#include "EnregistreurMessages.h"

#include <gtest/gtest.h>

EnregistreurMessages::EnregistreurMessages() : m_precedent(InstallerAfficheurMessages(this)) {}

EnregistreurMessages::~EnregistreurMessages() {
    InstallerAfficheurMessages(m_precedent);
}

TModalResult EnregistreurMessages::Afficher(const QString& texte, TMsgDlgType type, TMsgDlgButtons boutons,
                                            int aide) {
    // With one answer queued and two messages, the first message takes the queued answer and the
    // second gets the Esc one. A queued answer is not checked against the buttons offered.
    const TModalResult reponse = m_reponses.isEmpty() ? ResultatEchap(boutons) : m_reponses.takeFirst();
    m_messages.append(MessageAffiche{texte, type, boutons, aide, TitreMessage(type), reponse});
    return reponse;
}

void EnregistreurMessages::repondre(std::initializer_list<TModalResult> reponses) {
    for (const TModalResult reponse : reponses)
        m_reponses.append(reponse);
}

QStringList EnregistreurMessages::textes() const {
    QStringList liste;
    for (const MessageAffiche& message : m_messages)
        liste << message.texte;
    return liste;
}

MessageAffiche EnregistreurMessages::unique() const {
    EXPECT_EQ(m_messages.size(), 1) << textes().join(QStringLiteral(" | ")).toStdString();
    return m_messages.isEmpty() ? MessageAffiche() : m_messages.first();
}
