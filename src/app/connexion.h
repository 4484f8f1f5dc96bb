#pragma once

#include "CForm.h"

class QCheckBox;
class QLabel;
class TBoutonAide;
class TBoutonAnnuler;
class TBoutonOK;
class TCEdit;

// The login dialog "Connexion au Ordanel": the user's name and password, checked against the users of the
// database; on success the user becomes the session's and, when asked, his name is kept for the next run.
class Tfrmconnexion : public TCForm {
    Q_OBJECT
public:
    explicit Tfrmconnexion(QWidget* parent = nullptr);

    TCEdit* cedUserName;
    TCEdit* cedPassword;
    QCheckBox* cbKeepUser;
    TBoutonOK* btOK;
    TBoutonAnnuler* btCancel;
    TBoutonAide* btHelp;

    void FormShow();
    void cedUserNameChange();
    void cedPasswordChange();
    void btOKClick();

protected:
    void showEvent(QShowEvent* evenement) override;
};

// Shows the dialog with both edits preset and reads them back into the arguments (also after Cancel).
TModalResult OuvrirConnexion(QString& nom, QString& motDePasse);
