/*
 * Builds and runs the dialog that shows one payment and lets its attachment count be corrected.
 * The opening function has the data module read the payment, then creates the form, fills it and
 * runs it modally. The form keeps no payment identifier of its own: it asks the module by field
 * name both to display and to save, so the module must stay on the same payment until the dialog
 * closes.
 */
#include "DetailOrdreDePaiement.h"

#include "ChampsRequete.h"
#include "Exceptions.h"
#include "MessageKelm.h"
#include "UUtils.h"
#include "UdmMain.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// An invalid or null value becomes an empty string in toString(), so a missing column is passed on
// as empty text.
QString Texte(const QVariant& valeur) {
    return DroiteSansBlancs(valeur.toString());
}

} // namespace

TfrmDetailOrdreDePaiement::TfrmDetailOrdreDePaiement(TdmOrdresDePaiement& module, int mode, QWidget* parent)
    : TCForm(parent), m_module(module) {
    setFixedSize(600, 330);
    setHelpContext(this, 271);

    auto* cadre = new QGroupBox(this);
    cadre->setGeometry(8, 4, 584, 284);
    int y = 14;
    // Adds one label and field at the current y, then moves y down 29 pixels, so the order of the
    // calls is the order on screen. From 14, eight fields bring y to 14 + 8 * 29 = 246, the row of
    // the attachment count.
    const auto affichage = [cadre, &y](const char* nom, const QString& libelle, int largeur) {
        auto* etiquette = new QLabel(libelle, cadre);
        etiquette->move(10, y + 3);
        auto* champ = new QLineEdit(cadre);
        champ->setObjectName(QString::fromLatin1(nom));
        champ->setGeometry(170, y, largeur, 21);
        // AfficherValeurs recognises the display fields by this disabled state.
        champ->setEnabled(false);
        etiquette->setBuddy(champ);
        y += 29;
        return champ;
    };
    edEtablissement = affichage("edEtablissement", QStringLiteral("Etablissement"), 400);
    edCompte = affichage("edCompte", QStringLiteral("Compte"), 400);
    edBordereau = affichage("edBordereau", QStringLiteral("Bordereau"), 80);
    edOrdre = affichage("edOrdre", QStringLiteral("Ordre"), 80);
    edDate = affichage("edDate", QStringLiteral("Edité le"), 100);
    edMontant = affichage("edMontant", QStringLiteral("Montant"), 120);
    edMontant->setAlignment(Qt::AlignRight);
    edDestinataire = affichage("edDestinataire", QStringLiteral("Destinataire"), 400);
    edReference = affichage("edReference", QStringLiteral("Référence"), 400);
    auto* libellePieces = new QLabel(QStringLiteral("Nombre de pièces jointes"), cadre);
    libellePieces->move(10, y + 3);
    seNbPiecesJointes = new QSpinBox(cadre);
    seNbPiecesJointes->setObjectName(QStringLiteral("seNbPiecesJointes"));
    // The range also bounds what OK can save.
    seNbPiecesJointes->setRange(0, 999);
    seNbPiecesJointes->setGeometry(170, y, 60, 21);
    libellePieces->setBuddy(seNbPiecesJointes);

    const auto bouton = [this](const char* nom, TTypeButton type, int x) {
        auto* b = new TCButton(this);
        b->setObjectName(QString::fromLatin1(nom));
        b->setTypeButton(type);
        b->setGeometry(x, 296, 75, 25);
        return b;
    };
    btOK = bouton("btOK", tbOk, 350);
    btAnnuler = bouton("btAnnuler", tbAnnuler, 430);
    btAide = bouton("btAide", tbAide, 510);
    setHelpContext(btAide, 271);
    connect(btOK, &TBitBtn::OnClick, this, &TfrmDetailOrdreDePaiement::btOKClick);

    // The constructor treats a mode other than 1 as viewing; the opening function lets through 1
    // and 2 alone.
    if (mode == 1) {
        setWindowTitle(QStringLiteral("Modification d'un feuillet d'ordre de paiement"));
    } else {
        setWindowTitle(QStringLiteral("Visualisation d'un feuillet d'ordre de paiement"));
        btOK->hide();
        btAnnuler->setText(QStringLiteral("Fermer"));
        seNbPiecesJointes->setEnabled(false);
    }
}

void TfrmDetailOrdreDePaiement::AfficherValeurs() {
    const auto valeur = [this](const char* champ) {
        return m_module.ValeurDetail(QString::fromLatin1(champ));
    };
    edEtablissement->setText(Texte(valeur("ETABLISSEMENT_ID")) + QStringLiteral("  -  ") +
                             Texte(valeur("PATRONYME")));
    edCompte->setText(Texte(valeur("NUMERO_COMPTE")) + QStringLiteral("  -  ") +
                      Texte(valeur("LIBELLE_COMPTE")));
    edBordereau->setText(Texte(valeur("NUMERO_BORDEREAU")));
    edOrdre->setText(Texte(valeur("NUMERO_ORDRE")));
    edDate->setText(TdmMain::ChampDateGetText(valeur("DATE_EDITION")));
    edMontant->setText(FormaterMontant(Montant::depuisSql(valeur("MONTANT"))));
    edDestinataire->setText(Texte(valeur("RAISON_SOCIALE")));
    edReference->setText(Texte(valeur("REFERENCE")));
    // toInt() gives 0 for a null count.
    seNbPiecesJointes->setValue(valeur("NB_PIECES").toInt());
    // A long text shows its beginning.
    for (QLineEdit* champ : findChildren<QLineEdit*>())
        if (!champ->isEnabled())
            champ->setCursorPosition(0);
}

void TfrmDetailOrdreDePaiement::btOKClick() {
    // The result becomes mrOk after the save has returned without an exception; until then mrNone
    // keeps a failed save from closing the form.
    setModalResult(mrNone);
    try {
        m_module.EnregistrerNbPiecesJointes(m_module.ValeurDetail(QStringLiteral("PAIEMENT_ID")).toInt(),
                                            seNbPiecesJointes->value());
        setModalResult(mrOk);
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, QStringLiteral("TfrmDetailOrdreDePaiement.btOKClick"), -1);
    }
}

TModalResult OuvrirDetailOrdreDePaiement(TdmOrdresDePaiement* module, int mode, int paiement) {
    // Refused before the module is used, since the form holds it by reference.
    if (!module || (mode != 1 && mode != 2))
        return mrCancel;
    // The read comes before the form is built because AfficherValeurs takes its values from what
    // this call has loaded.
    if (!module->DefinirRequeteEcranDetail(paiement)) {
        AfficherMessage(QStringLiteral("Le paiement n'existe plus.\nVeuillez rafraîchir votre affichage."),
                        mtWarning, mbOK);
        return mrCancel;
    }
    TfrmDetailOrdreDePaiement detail(*module, mode);
    detail.AfficherValeurs();
    return detail.exec();
}
