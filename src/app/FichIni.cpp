#include "FichIni.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TfrmFichIni::TfrmFichIni(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Création du fichier d'initialisation de l'application"));
    setWindowFlags(windowFlags() | Qt::WindowContextHelpButtonHint);
    setMinimumWidth(417);

    cedNom = new QLineEdit(this);
    cedNom->setReadOnly(true);
    BitBtnFich = new QToolButton(this);
    BitBtnFich->setText(QStringLiteral("..."));
    BitBtnFich->setToolTip(QStringLiteral("Sélection du chemin"));
    BitBtnFich->setStatusTip(QStringLiteral("Sélection du chemin"));
    btOK = new QPushButton(QStringLiteral("OK"), this);
    btOK->setDefault(true);
    btAnnuler = new QPushButton(QStringLiteral("Annuler"), this);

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

    connect(BitBtnFich, &QToolButton::clicked, this, &TfrmFichIni::BitBtnFichClick);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btAnnuler, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmFichIni::BitBtnFichClick() {
    const QFileInfo actuel(cedNom->text());
    QFileDialog choix(this, QStringLiteral("Fichier d'initialisation"), actuel.absolutePath());
    choix.setAcceptMode(QFileDialog::AcceptSave);
    choix.setDefaultSuffix(QStringLiteral("ini"));
    choix.setNameFilters(
        {QStringLiteral("Fichiers d'initialisation (*.ini)"), QStringLiteral("Tous les fichiers (*.*)")});
    // Only an existing folder can receive the file; read-only files are not offered.
    choix.setFileMode(QFileDialog::AnyFile);
    choix.setOption(QFileDialog::ReadOnly, false);
    choix.setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Writable);
    choix.selectFile(actuel.fileName());
    if (choix.exec() == QDialog::Accepted && !choix.selectedFiles().isEmpty())
        cedNom->setText(QFileInfo(choix.selectedFiles().constFirst()).absoluteFilePath());
}

TModalResult OuvrirFichIni(QString& chemin) {
    TfrmFichIni dialogue;
    dialogue.cedNom->setText(chemin);
    const int resultat = dialogue.exec();
    chemin = dialogue.cedNom->text();
    return resultat == QDialog::Accepted ? mrOk : mrCancel;
}
