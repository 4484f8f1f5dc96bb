/*
 * Asks for a destination folder, checks it and has TdmBilanSortie write the package there. The
 * path lives in the edit: the constructor proposes one, ControlerDossier replaces it with its
 * normalised form, and Executer builds the package path from it. btOKClick chains the last two and
 * decides whether the dialog may close.
 */
#include "BilanSortie.h"

#include "CButton.h"
#include "CEdit.h"
#include "ControleDossierTransfert.h"
#include "CurseurSablier.h"
#include "FoldrDlg.h"
#include "TypeDefs.h"
#include "UBoutonsKelm.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmBilanSortie.h"
#include "UdmMain.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int AideBilanSortie = 300;
constexpr int MessageNonEffectuee = 878; // "La génération des fichiers n'a pas été effectuée."

// The folder itself, or one inside it (links followed where they exist).
bool DansDossier(const QString& chemin, const QString& dossier) {
    // The added '/' keeps a mere common prefix from matching: "/tmp/work/a" is inside "/tmp/work",
    // "/tmp/work2" is not. Empty paths are refused because canonicalFilePath returns an empty
    // string for a path that does not exist, and two of them would compare equal.
    const auto dedans = [](const QString& a, const QString& b) {
        return !a.isEmpty() && !b.isEmpty() && (a == b || a.startsWith(b + u'/'));
    };
    const QString reelChemin = QFileInfo(chemin).canonicalFilePath();
    const QString reelDossier = QFileInfo(dossier).canonicalFilePath();
    // Both forms are needed. The cleaned one works for a folder not yet created and drops "..",
    // doubled and trailing slashes; the canonical one catches a link that leads into the folder
    // under another name.
    return dedans(QDir::cleanPath(chemin), QDir::cleanPath(dossier)) || dedans(reelChemin, reelDossier);
}

} // namespace

TFrmBilanSortie::TFrmBilanSortie(QWidget* parent) : TCForm(parent) {
    setObjectName(QStringLiteral("FrmBilanSortie"));
    setHelpContext(this, AideBilanSortie);
    setFixedWidth(460);

    gbDossier = new QGroupBox(QStringLiteral("Dossier de transfert"), this);
    gbDossier->setObjectName(QStringLiteral("gbDossier"));
    edRepertoire = new TCEdit(gbDossier);
    edRepertoire->setObjectName(QStringLiteral("edRepertoire"));
    btParcourir = new TCButton(gbDossier);
    btParcourir->setObjectName(QStringLiteral("btParcourir"));
    btParcourir->setTypeButton(tbNormal);
    btParcourir->setText(QStringLiteral("&Parcourir"));
    btParcourir->setModalResult(mrNone);
    // A button made in code starts as an OK button: Return in the folder field is OK's, not the picker's.
    btParcourir->setDefault(false);
    auto* ligneDossier = new QHBoxLayout(gbDossier);
    ligneDossier->addWidget(edRepertoire, 1);
    ligneDossier->addWidget(btParcourir);

    btOK = new TBoutonOK(this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btAnnuler = new TBoutonAnnuler(this);
    btAnnuler->setObjectName(QStringLiteral("btAnnuler"));
    BoutonAide = new TBoutonAide(this);
    BoutonAide->setObjectName(QStringLiteral("BoutonAide"));
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    for (QWidget* bouton :
         {static_cast<QWidget*>(btOK), static_cast<QWidget*>(btAnnuler), static_cast<QWidget*>(BoutonAide)})
        boutons->addWidget(bouton);
    auto* disposition = new QVBoxLayout(this);
    disposition->addWidget(gbDossier);
    disposition->addLayout(boutons);

    fdRepCG = new TFolderDialog(this);
    fdRepCG->setObjectName(QStringLiteral("fdRepCG"));
    fdRepCG->setTitle(QStringLiteral("Parcourir à la recherche d'un dossier"));
    fdRepCG->setText(QStringLiteral("Sélectionnez le dossier de transfert"));
    // Limits the choice to real file system folders.
    fdRepCG->setOptions(bfFileSysDirsOnly);

    connect(btParcourir, &TBitBtn::OnClick, this, &TFrmBilanSortie::btParcourirClick);
    connect(btOK, &TBitBtn::OnClick, this, &TFrmBilanSortie::btOKClick);

    // Only a proposal: nothing is created on disk until OK is clicked and the user agrees. With
    // the id "0123" the path ends in "/TRANSF/0123/BILANSRT".
    edRepertoire->setText(DossierTransfert + QStringLiteral("/TRANSF/") + EtablissementCourant->Id +
                          QStringLiteral("/BILANSRT"));
}

void TFrmBilanSortie::btParcourirClick() {
    ParcourirDossier(*fdRepCG, *edRepertoire);
}

void TFrmBilanSortie::btOKClick() {
    // Disabled for the whole check and transfer, so that no second click starts another one, then
    // enabled again since a refused folder leaves the dialog open.
    const QList<QWidget*> boutons{btOK, btAnnuler, BoutonAide, btParcourir};
    for (QWidget* bouton : boutons)
        bouton->setEnabled(false);
    // Executer reports its own failures and leaves the modal result alone, so the dialog closes
    // even then. Only a refused folder resets the result to mrNone.
    if (ControlerDossier())
        Executer();
    else
        setModalResult(mrNone);
    for (QWidget* bouton : boutons)
        bouton->setEnabled(true);
}

// The checks go from the cheapest to the one that touches the disk: an empty field, then a folder
// inside the working folder, then ControlerDossierTransfert, which may create the folder. A
// relative path skips the second check and is refused by the third.
bool TFrmBilanSortie::ControlerDossier() {
    QString dossier = edRepertoire->text().trimmed();
    if (dossier.isEmpty()) {
        AfficherMessage(QStringLiteral("Veuillez renseigner le dossier de transfert"), mtWarning, mbOK);
        edRepertoire->setFocus();
        return false;
    }
    dossier = AjouterBackslash(dossier);
    edRepertoire->setText(dossier);
    // The working folder is emptied and removed at the end of the transfer: the package would go with it.
    if (QDir::isAbsolutePath(dossier) && DansDossier(dossier, TdmBilanSortie::DossierTravail())) {
        AfficherMessage(QStringLiteral("Le dossier de transfert ne peut pas se trouver dans le dossier de "
                                       "travail du transfert, supprimé à sa fin : ") +
                            TdmBilanSortie::DossierTravail(),
                        mtWarning, mbOK);
        edRepertoire->setFocus();
        return false;
    }
    // The folder is passed by reference and may come back changed, which is why an accepted one is
    // written to the field again.
    const bool accepte =
        ControlerDossierTransfert(dossier, QStringLiteral("TFrmBilanSortie.VerifierDossier"),
                                  QStringLiteral("Ecriture impossible sur le dossier de transfert"));
    if (accepte)
        edRepertoire->setText(dossier);
    else
        edRepertoire->setFocus();
    return accepte;
}

void TFrmBilanSortie::Executer() {
    TCurseurSablier sablier;
    try {
        // Without read and write access the transfer is not attempted, and the user gets the same
        // message as for a transfer that did nothing.
        if (UtilisateurCourant->NiveauAcces(QStringLiteral("ActionTransfertBilanS")) != fmReadWrite) {
            // The wait cursor is put back before each message, so that the user does not answer it
            // under an hourglass.
            sablier.Retablir();
            dmMain->GetMessage(MessageNonEffectuee);
            return;
        }
        const int transfere = TdmBilanSortie().Transferer(TdmBilanSortie::CheminPaquet(edRepertoire->text()));
        sablier.Retablir();
        // Only a result of 1 counts as success; any other value gives message 878.
        if (transfere == 1)
            AfficherMessage(QStringLiteral("Transfert effectué avec succès."), mtInformation, mbOK);
        else
            dmMain->GetMessage(MessageNonEffectuee);
    } catch (std::exception& erreur) {
        // The object is declared outside the try block, so it is still active here and must be
        // reset by hand.
        sablier.Retablir();
        dmMain->GererErreur(erreur, -1, QStringLiteral("TFrmBilanSortie.Executer"), MessageNonEffectuee);
    }
}

TModalResult OuvrirBilanSortie(const QString& caption) {
    // Created without a parent, so the unique_ptr is its sole owner and destroys it on return.
    const auto dialogue = std::make_unique<TFrmBilanSortie>();
    dialogue->setWindowTitle(caption);
    return static_cast<TModalResult>(dialogue->exec());
}
