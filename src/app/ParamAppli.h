#pragma once

#include "CModeleDetail.h"

class QCheckBox;
class QDateEdit;
class QRadioButton;
class QTabWidget;
class TCEdit;
class TCLabel;
class TdmParamAppli;

// The dialog "Paramètres de l'application": what the database and the installation impose on the run
// (reference nomenclature, geographical location, configuration file, today's date, the user's name),
// and the two things the user may change: the working date of the run (kept in memory only) and his own
// password, whose new fields open once the current password is recognised.
class TfrmParamAppli : public TfrmCModeleDetail {
    Q_OBJECT
public:
    explicit TfrmParamAppli(QWidget* parent = nullptr);

    QTabWidget* pcParamAppli;
    QWidget* tsGeneral;
    QWidget* tsDate;
    QWidget* tsUtilisateur;
    QCheckBox* cbReference;
    QRadioButton* rbMetropole;
    QRadioButton* rbTOM;
    TCEdit* CedFichierIni;
    TCEdit* CedDateJour;
    QDateEdit* dtpDateSaisie;
    TCEdit* CedNom;
    TCLabel* lbOldMotPasse;
    TCEdit* CedOldMotPasse;
    TCLabel* lbNewMotPasse;
    TCEdit* CedNewMotPasse;
    TCLabel* lbConfMotPasse;
    TCEdit* CedConfMotPasse;

    // Fills the screen from the session; the opener runs it before the dialog shows.
    void initialiser() override;

protected:
    bool ControlerEcran() override;
    void modifier() override;
    bool Valider() override;

private:
    void CreerOngletGeneral();
    void CreerOngletDate();
    void CreerOngletUtilisateur();
    void CedOldMotPasseChange();
    void pcParamAppliChange();
    void AppliquerDateTravail();
    void OuvrirNouveauMotPasse(bool ouvert);

    TdmParamAppli* m_dm;
    bool m_motPasseReconnu = false;
    bool m_enregistre = false;
};

// Shows the application settings modally with the caption, then releases them.
TModalResult OuvrirParamAppli(const QString& caption);
