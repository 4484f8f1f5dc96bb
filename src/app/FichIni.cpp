/*
 * Lets the user choose the path of the initialisation file; no file is written here. The path
 * lives in cedNom: OuvrirFichIni puts the caller's value there, BitBtnFichClick replaces it after
 * a choice, and OuvrirFichIni reads it back at the end.
 */
#include "FichIni.h"

#include "CEdit.h"
#include "UBoutonsKelm.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TfrmFichIni::TfrmFichIni(QWidget* parent) : TCForm(parent) {
    setWindowTitle(QStringLiteral("Création du fichier d'initialisation de l'application"));
    setWindowFlags(windowFlags() | Qt::WindowContextHelpButtonHint);
    setMinimumWidth(417);

    cedNom = new TCEdit(this);
    cedNom->setCss(TCEdit::tpDisabled);
    BitBtnFich = new TBitBtn(this);
    BitBtnFich->setText(QStringLiteral("..."));
    BitBtnFich->setFixedWidth(28);
    BitBtnFich->setToolTip(QStringLiteral("Sélection du chemin"));
    BitBtnFich->setStatusTip(QStringLiteral("Sélection du chemin"));
    btOK = new TBoutonOK(this);
    btAnnuler = new TBoutonAnnuler(this);

    auto* ligne = new QHBoxLayout;
    ligne->addWidget(new QLabel(QStringLiteral("Fichier  :"), this));
    ligne->addWidget(cedNom, 1);
    ligne->addWidget(BitBtnFich);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(btOK);
    boutons->addWidget(btAnnuler);
    auto* disposition = new QVBoxLayout(this);
    disposition->addLayout(ligne);
    disposition->addLayout(boutons);

    connect(BitBtnFich, &TBitBtn::OnClick, this, &TfrmFichIni::BitBtnFichClick);
}

// The picker opens on the folder and name of the current path. Cancelling it leaves the field as
// it was.
void TfrmFichIni::BitBtnFichClick() {
    const QFileInfo actuel(cedNom->text());
    QFileDialog choix(this, QStringLiteral("Fichier d'initialisation"), actuel.absolutePath());
    // Save mode accepts a name that does not exist yet; with the default suffix, "essai" becomes
    // "essai.ini".
    choix.setAcceptMode(QFileDialog::AcceptSave);
    choix.setDefaultSuffix(QStringLiteral("ini"));
    choix.setNameFilters(
        {QStringLiteral("Fichiers d'initialisation (*.ini)"), QStringLiteral("Tous les fichiers (*.*)")});
    // The file goes into an existing folder; read-only files are not offered.
    choix.setFileMode(QFileDialog::AnyFile);
    // AllDirs keeps folders listed whatever the name filter, so the user can still move between
    // them.
    choix.setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Writable);
    choix.selectFile(actuel.fileName());
    if (choix.exec() == QDialog::Accepted && !choix.selectedFiles().isEmpty())
        cedNom->setText(QFileInfo(choix.selectedFiles().constFirst()).absoluteFilePath());
}

// `chemin` is rewritten whatever button closed the dialog, even with a path picked before
// cancelling, so the caller must check the result before using it.
TModalResult OuvrirFichIni(QString& chemin) {
    TfrmFichIni dialogue;
    dialogue.cedNom->setText(chemin);
    const TModalResult resultat = dialogue.exec();
    chemin = dialogue.cedNom->text();
    return resultat;
}
