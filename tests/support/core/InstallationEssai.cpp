/*
 * Sets up a throwaway settings folder for one test. The constructor makes that folder the settings
 * root, then writes the registry, the shared INI file and the connection settings; OuvrirSession
 * then creates a module and connects it. The root is shared by the whole process, so the
 * destructor clears it, along with the clock, for the next test.
 */
#include "InstallationEssai.h"

#include "Horloge.h"
#include "RacineParametres.h"
#include "Registre.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QFile>

InstallationEssai::InstallationEssai() {
    TRacineParametres::Definir(m_dossier.path());
    TFinApplication::Oublier();
    EcrireRegistre(FichierIniPartage(), FichierIniLocal());
    DefinirServeur(QStringLiteral("127.0.0.1"));
    EcrireFichier(QStringLiteral("connexion.ini"),
                  "[Base]\nPort=" + TestDatabase::port().toUtf8() + "\nMotDePasse=\"" +
                      TestDatabase::motDePasse().toUtf8() +
                      "\"\nSocket=" + TestDatabase::dossierServeur().toUtf8() + "/mysqld.sock\n");
}

InstallationEssai::~InstallationEssai() {
    TRacineParametres::Definir({});
    TFinApplication::Oublier();
    THorloge::Fixer({});
}

void InstallationEssai::DefinirServeur(const QString& serveur) {
    // The file is truncated on each write, so TMP is written again with SRV, and anything else a
    // test put in tavo.ini is lost.
    EcrireFichier(QStringLiteral("tavo.ini"), "[TAVO2016]\nSRV=" + serveur.toUtf8() +
                                                  "\nTMP=" + TestDatabase::dossierServeur().toUtf8() +
                                                  "/installation/ziruzu\n");
}

void InstallationEssai::EcrireFichier(const QString& nom, const QByteArray& contenu) const {
    QFile fichier(Fichier(nom));
    // ASSERT_TRUE returns from this function only: the caller carries on, with the file unwritten.
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate)) << nom.toStdString();
    fichier.write(contenu);
}

void InstallationEssai::EcrireRegistre(const QString& iniTavo, const QString& fichierIni) const {
    // Starting from no file keeps a value left out of this call from surviving from an earlier
    // one.
    QFile::remove(Fichier(QStringLiteral("registre.ini")));
    TRegistre registre(Fichier(QStringLiteral("registre.ini")));
    ASSERT_TRUE(registre.OuvrirCle(QStringLiteral("\\SOFTWARE\\Brennor\\Kelm"), true));
    if (!iniTavo.isEmpty())
        registre.EcrireTexte(QStringLiteral("INI_TAVO"), iniTavo);
    ASSERT_TRUE(registre.OuvrirCle(QStringLiteral("VZAL\\Ordanel"), true));
    registre.EcrireTexte(QStringLiteral("Fichier journal"), Fichier(QStringLiteral("ordanel.log")));
    if (!fichierIni.isEmpty())
        registre.EcrireTexte(QStringLiteral("Fichier ini"), fichierIni);
}

std::unique_ptr<TdmMain> InstallationEssai::OuvrirSession(const QString& nomConnexion) const {
    auto session = std::make_unique<TdmMain>(nullptr, nomConnexion);
    session->dmMainCreate();
    // ASSERT_TRUE cannot be used where a value is returned, so a failed connection marks the test
    // and the session is still returned.
    EXPECT_TRUE(session->Connecter()) << "the test installation could not connect";
    return session;
}
