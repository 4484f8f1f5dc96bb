/*
 * Shows the list window's current row in read-only fields and lets the user correct its amount,
 * which is written through that window's module on validation. The constructor builds the fields
 * and fills them; Valider runs modifier and turns an exception into a refusal that leaves the form
 * open. Apply saves, moves the list window one row on and fills the same fields again. The list's
 * current row therefore decides both what is shown and where the amount goes.
 */
#include "DetailCompteResultat.h"

#include "BitBtn.h"
#include "CEdit.h"
#include "GestionMessages.h"
#include "UGlobals.h"
#include "VisuCompteResultat.h"

#include <QFormLayout>
#include <QLabel>

namespace {

constexpr int AideDetailCompteResultat = 501;

TCEdit* Lecture(const char* nom, int largeur) {
    auto* edit = new TCEdit;
    edit->setObjectName(QString::fromLatin1(nom));
    edit->setCss(TCEdit::tpReadOnly);
    edit->setFixedWidth(largeur);
    return edit;
}

} // namespace

TfrmDetailCompteResultat::TfrmDetailCompteResultat(TfrmVisuCompteResultat* visu, QWidget* parent)
    : TfrmCModeleDetailAppliquer(parent), m_visu(visu) {
    setHelpContext(this, AideDetailCompteResultat);
    EdChargeProduit = Lecture("EdChargeProduit", 120);
    CEdGroupe = Lecture("CEdGroupe", 380);
    CEdLigne = Lecture("CEdLigne", 380);
    EdResultat = new TCEdit;
    EdResultat->setObjectName(QStringLiteral("EdResultat"));
    EdResultat->setTypeEdit(teCurrency);
    EdResultat->setSigned(true);
    EdResultat->setDecimalCount(NbDecimales);
    EdResultat->setAlignment(Qt::AlignRight);
    EdResultat->setMaxLength(18);
    EdResultat->setFixedWidth(150);
    EdResultat->SetValue(Montant());
    LbResultat = new QLabel;
    LbResultat->setObjectName(QStringLiteral("LbResultat"));
    LbResultat->setBuddy(EdResultat);

    auto* disposition = new QFormLayout(PanelDetail);
    disposition->addRow(QStringLiteral("Charges/Produits"), EdChargeProduit);
    disposition->addRow(QStringLiteral("Groupe"), CEdGroupe);
    disposition->addRow(QStringLiteral("Ligne"), CEdLigne);
    disposition->addRow(LbResultat, EdResultat);
    // Comes last because it writes into the fields created above.
    initialiser();
}

void TfrmDetailCompteResultat::initialiser() {
    try {
        // The amount belongs to the year before the current one: with AnneeExercice at 2024 the
        // label reads "Résultat 2023".
        LbResultat->setText(QStringLiteral("Résultat %1").arg(AnneeExercice - 1));
        btOk->setEnabled(true);
        const TListeRappels* liste = m_visu->Module()->Rappels();
        const int ligne = m_visu->dsGrilleVisu->Courant();
        const auto texte = [liste, ligne](int colonne) {
            return liste->index(ligne, colonne).data().toString();
        };
        EdChargeProduit->setText(texte(TListeRappels::ColChargeProduit));
        CEdGroupe->setText(texte(TListeRappels::ColGroupe));
        CEdLigne->setText(texte(TListeRappels::ColLigne));
        EdResultat->SetValue(liste->MontantLigne(ligne));
    } catch (const std::exception& erreur) {
        GererErreur(erreur, -1, QStringLiteral("TfrmDetailCompteResultat.initialiser"), -1);
    }
}

void TfrmDetailCompteResultat::AppliquerFormAcces() {
    TfrmCModeleDetailAppliquer::AppliquerFormAcces();
    BtAppliquer->setVisible(!m_visu->SurDerniereLigne());
}

bool TfrmDetailCompteResultat::Valider() {
    try {
        modifier();
        return true;
    } catch (const std::exception& erreur) {
        // The amount typed stays on screen: the user may save it again.
        GererErreur(erreur, -1, QStringLiteral("TfrmDetailCompteResultat.modifier"), -1);
        return false;
    }
}

void TfrmDetailCompteResultat::modifier() {
    // The identifier is taken from the list window at save time, so its current row must still be
    // the one displayed.
    m_resultat.TypeResultatId = m_visu->GetIdCourant();
    m_resultat.Montant = EdResultat->GetValue();
    m_visu->Module()->MajRappel(m_resultat);
}

void TfrmDetailCompteResultat::btAppliquerClick() {
    // Takes the focus out of the amount field before its value is read.
    BtAppliquer->setFocus();
    if (!AppliquerSaisie())
        return;
    // The move has to precede initialiser, which reads the current row. The button is then
    // reconsidered, since the new row may be the last.
    m_visu->AllerSuivant();
    initialiser();
    BtAppliquer->setVisible(!m_visu->SurDerniereLigne());
}
