/*
 * Checks a destination folder before files are written to it, and lets the user pick one.
 * ControlerDossierTransfert chains the tests, may create the folder and finishes with
 * DossierInscriptible, which tries a real file instead of reading permissions.
 */
#include "ControleDossierTransfert.h"

#include "FoldrDlg.h"
#include "MessageKelm.h"
#include "UUtils.h"
#include "UdmMain.h"
#include "UdmTavoModIBSql.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryFile>

namespace {

constexpr int MessageLecteur = 754; // "Veuillez sélectionner un lecteur valide."

} // namespace

// The limit itself is accepted: 110 characters pass, 111 are refused.
bool ControlerLongueurDossier(const QString& dossier) {
    if (dossier.size() <= LongueurDossierMaximale)
        return true;
    AfficherMessage(QStringLiteral("La taille du dossier de transfert ne doit pas dépasser %1 caractères !")
                        .arg(LongueurDossierMaximale),
                    mtCustom, mbOK);
    return false;
}

bool ControlerDossierTransfert(QString& dossier, const QString& localisation,
                               const QString& ecritureImpossible) {
    if (!QDir::isAbsolutePath(dossier) || !LecteurPret(dossier)) {
        dmMain->GetMessage(MessageLecteur);
        return false;
    }
    // Changes the caller's string, which therefore has its trailing '/' even when a later step
    // refuses the folder.
    dossier = AjouterBackslash(dossier);
    if (!QFileInfo(dossier).isDir()) {
        if (AfficherMessage(QStringLiteral("Dossier de transfert introuvable : ") + dossier +
                                QStringLiteral("\nVoulez-vous le créer ?"),
                            mtWarning, mbYes | mbNo) != mrYes)
            return false;
        // Asking again would loop for ever on a folder that cannot be made (a file in the way, no right).
        if (!QDir().mkpath(dossier)) {
            CalculsSql::JournaliserErreur(
                QStringLiteral("VZAL : Erreur lors de la création du dossier de transfert. "),
                dossier + u' ' + localisation);
            AfficherMessage(QStringLiteral("Le dossier de transfert ne peut pas être créé : ") + dossier,
                            mtError, mbOK);
            return false;
        }
    }
    if (!DossierInscriptible(dossier)) {
        AfficherMessage(ecritureImpossible, mtWarning, mbOK);
        return false;
    }
    return true;
}

bool DossierInscriptible(const QString& dossier) {
    // A name of the folder's own choosing would replace, then remove, a file the user keeps there.
    QTemporaryFile essai(AjouterBackslash(dossier) + QStringLiteral("ordanel-ecriture-XXXXXX"));
    // Qt replaces the XXXXXX with characters that make the name unique, and the file is removed
    // when the object is destroyed on return.
    return essai.open();
}

void ParcourirDossier(TFolderDialog& dialogue, QLineEdit& edit) {
    const QString dossier = edit.text().trimmed();
    // An empty string is passed when the field names no existing folder.
    dialogue.setDirectory(!dossier.isEmpty() && QFileInfo(dossier).isDir() ? dossier : QString());
    if (dialogue.Execute()) {
        QString choisi = dialogue.Directory();
        // Turns "/data/out/" into "/data/out", while the size test keeps the root "/" from
        // becoming empty.
        if (choisi.size() > 1 && choisi.endsWith(QLatin1Char('/')))
            choisi.chop(1);
        edit.setText(choisi);
    }
    edit.setFocus();
}
