#pragma once

#include "LectureJournal.h"
#include "UdmTavoModIB.h"

#include <QString>

// The data module of the application settings: the session user's password, read and written in
// UTILISATEURS as the administration module keeps it (plain text, which the logins of this application, of
// the sibling applications and of the administration module compare without regard to case).
class TdmParamAppli : public TdmTavoModIB {
    Q_OBJECT
public:
    explicit TdmParamAppli(QObject* owner = nullptr);

    // The screen opens on the session user's row: the reading EnregistrerMotPasse is checked against.
    void LireUtilisateur();

    // True when the text is the session user's password as the database holds it now (another session may
    // have changed it since the login), compared as the login compares it: letter case ignored, blanks
    // around the typed text ignored.
    bool MotPasseReconnu(const QString& motPasse);

    // Writes the new password as typed for the session user, in the caller's transaction; a text made only of
    // blanks writes nothing. The password never reaches the log.
    void MajMotPasse(const QString& nouveau);
    // MajMotPasse in a journalled transaction of its own, refused with EConcurrence when another session
    // changed or deleted the user's row since LireUtilisateur (a password changed meanwhile stays). A
    // failure is rolled back and raised.
    void EnregistrerMotPasse(const QString& nouveau);

    // False for a password that begins or ends with a blank: the login trims what the user types, so such a
    // password could never be typed again. A text of blanks only is no new password at all: true.
    static bool MotPasseUtilisable(const QString& nouveau);

private:
    TLectureJournal m_lecture; // the user's row as LireUtilisateur last read it
};
