#include "BilanSortie.h"
#include "CEdit.h"
#include "EFichier.h"
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "Horloge.h"
#include "TestDatabase.h"
#include "TypeDefs.h"
#include "UBoutonsKelm.h"
#include "UGlobals.h"
#include "UdmBilanSortie.h"
#include "UdmMain.h"
#include "support/DossierContraint.h"
#include "support/ModalesOuvertes.h"
#include "support/OutilsExternes.h"
#include "support/RemonteeEssai.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// An establishment whose ledger gives, for classes 1 to 4 and 8: 1021 in credit 5 000.00, 1851 (a link
// between budgets, left out) in debit 300.00, 2183 in debit 1 200.00, 31 in debit 10.00, 4011 balanced
// at 80.00, 8611 and 8911 at 45.6785 (three decimals in the file); the treasury 515 and the charges 6031
// take the other sides.
class BilanSortie : public TestAvecBase {
protected:
    void SetUp() override {
        TestAvecBase::SetUp();
        DossierTransfert = m_export.path();
        THorloge::Fixer(QDateTime(QDate(2017, 3, 2), QTime(10, 0)));
        m_etab = FixtureComptable::NouvelEtablissement();
        f.Etablissement(m_etab, TRemonteeEssai::Agence);
        for (const auto& [utilisateur, profil] : {std::pair{1, 1}, std::pair{2, 2}})
            f.Inserer(QStringLiteral("ACCEDE"), {{QStringLiteral("UTILISATEUR_ID"), utilisateur},
                                                 {QStringLiteral("ETABLISSEMENT_ID"), m_etab},
                                                 {QStringLiteral("PROFIL_ID"), profil}});
        f.Entrer(m_etab);
    }
    void TearDown() override {
        THorloge::Fixer({});
        UtilisateurCourant = nullptr;
    }

    int Compte(const char* numero) {
        const QString n = QString::fromLatin1(numero);
        if (!m_comptes.contains(n))
            m_comptes.insert(n, f.Compte(m_etab, n, f.CompteReference(n)));
        return m_comptes.value(n);
    }
    void Ecriture(const char* debit, const char* credit, const char* montant) {
        f.Ecriture(m_etab, QStringLiteral("OD"),
                   {{Compte(debit), M(montant), {}}, {Compte(credit), {}, M(montant)}});
    }
    void GrandLivre() {
        Ecriture("515", "1021", "5000");
        Ecriture("1851", "515", "300");
        Ecriture("2183", "515", "1200");
        Ecriture("31", "6031", "10");
        Ecriture("4011", "515", "80");
        Ecriture("515", "4011", "80");
        Ecriture("8611", "8911", "45.6785");
    }
    void Utilisateur(int id, const char* nom) {
        m_utilisateur = std::make_unique<TUser>(id, QString::fromLatin1(nom), QString());
        m_utilisateur->ChargerDroits();
        UtilisateurCourant = m_utilisateur.get();
    }

    FixtureComptable f;
    EnregistreurMessages messages;
    EnregistreurJournal journal;
    QTemporaryDir m_export;
    QString m_etab;
    QHash<QString, int> m_comptes;
    std::unique_ptr<TUser> m_utilisateur;
};

QJsonArray Enregistrements(const QString& chemin) {
    return LireAvecDbfread(chemin).value(QStringLiteral("records")).toArray();
}

// The package's two files as an independent reader sees them: the establishment and the year, then every
// balance of classes 1 to 4 and 8 but the links (185...) and the balanced accounts, by class then number,
// with its side and its absolute amount; both under their bare names in the zip, the working folder gone.
// A second transfer replaces the package.
TEST_F(BilanSortie, PaquetEtOrdreDesSoldes) {
    GrandLivre();
    QTemporaryDir destination;
    const QString paquet = TdmBilanSortie::CheminPaquet(destination.path());
    EXPECT_EQ(paquet, destination.path() + QStringLiteral("/BILANSRT_%1_2016.zip").arg(m_etab));
    TdmBilanSortie module;
    ASSERT_EQ(module.Transferer(paquet), 1);
    EXPECT_FALSE(QFileInfo::exists(TdmBilanSortie::DossierTravail()));

    QTemporaryDir extrait;
    ASSERT_EQ(ExecuterCommande(QStringLiteral("unzip"),
                               {QStringLiteral("-q"), paquet, QStringLiteral("-d"), extrait.path()})
                  .Code,
              0);
    EXPECT_EQ(ContenuDossier(extrait.path()),
              (QStringList{QStringLiteral("BILANS.DBF"), QStringLiteral("ETABLIS.DBF")}));

    const QJsonObject etablis = LireAvecDbfread(extrait.filePath(QStringLiteral("ETABLIS.DBF")));
    EXPECT_EQ(
        etablis.value(QStringLiteral("fields")).toArray(),
        QJsonDocument::fromJson(R"([["CODETABLIS","C",8,0],["EXERCICE","N",4,0],["DATE","D",8,0]])").array());
    EXPECT_EQ(etablis.value(QStringLiteral("records")).toArray(),
              QJsonDocument::fromJson(QStringLiteral(R"([["%1","2016","2017-03-02"]])").arg(m_etab).toUtf8())
                  .array());

    const QJsonObject bilans = LireAvecDbfread(extrait.filePath(QStringLiteral("BILANS.DBF")));
    EXPECT_EQ(
        bilans.value(QStringLiteral("fields")).toArray(),
        QJsonDocument::fromJson(R"([["NCMPTE","C",10,0],["SOLDE","C",1,0],["MONTANT","N",15,3]])").array());
    EXPECT_EQ(bilans.value(QStringLiteral("records")).toArray(),
              QJsonDocument::fromJson(R"([["1021","C","5000.000"],["2183","D","1200.000"],["31","D","10.000"],
                                          ["8611","D","45.679"],["8911","C","45.679"]])")
                  .array());

    Ecriture("2183", "515", "0.5");
    ASSERT_EQ(TdmBilanSortie().Transferer(paquet), 1);
    QTemporaryDir second;
    ExecuterCommande(QStringLiteral("unzip"),
                     {QStringLiteral("-q"), paquet, QStringLiteral("-d"), second.path()});
    EXPECT_EQ(Enregistrements(second.filePath(QStringLiteral("BILANS.DBF"))).at(1).toArray().at(2).toString(),
              QStringLiteral("1200.500"));
}

// Nothing to hand over: no balance of those classes once the links and the balanced accounts are left
// out. The main window says so before the dialog; a transfer finds it too and writes nothing.
TEST_F(BilanSortie, RienATransferer) {
    Ecriture("1851", "515", "300");
    Ecriture("4011", "6061", "80");
    Ecriture("515", "4011", "80");
    TdmBilanSortie module;
    EXPECT_FALSE(module.ExisteBilanSortie());
    QTemporaryDir destination;
    EXPECT_EQ(module.Transferer(TdmBilanSortie::CheminPaquet(destination.path())), 0);
    EXPECT_TRUE(ContenuDossier(destination.path()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(TdmBilanSortie::DossierTravail()));

    Ecriture("8611", "8911", "1");
    EXPECT_TRUE(module.ExisteBilanSortie());
}

// A package that cannot be written whole (a full disk) leaves the previous one as it was, and the working
// folder goes all the same.
TEST_F(BilanSortie, UnPaquetIncompletNeRemplacePasLAncien) {
    GrandLivre();
    TDossierContraint dossier(16);
    if (!dossier.DisquePleinPossible())
        GTEST_SKIP() << "disque plein simulé seulement en root (tmpfs)";
    const QString paquet = TdmBilanSortie::CheminPaquet(dossier.Chemin());
    EcrireOctets(paquet, OctetsAleatoires(12 * 1024));
    EcrireOctets(dossier.Fichier(QStringLiteral("plein")), OctetsAleatoires(4 * 1024));
    const QByteArray ancien = LireOctets(paquet);
    EXPECT_THROW(TdmBilanSortie().Transferer(paquet), EFichier);
    EXPECT_EQ(LireOctets(paquet), ancien);
    EXPECT_EQ(ContenuDossier(dossier.Chemin()),
              (QStringList{QFileInfo(paquet).fileName(), QStringLiteral("plein")}));
    EXPECT_FALSE(QFileInfo::exists(TdmBilanSortie::DossierTravail()));
}

// The dialog: the folder proposed under the export root; OK refuses an empty, relative or unwritable
// folder and the transfer's own working folder (removed at its end), keeping the dialog open; a folder
// to create is asked for once. A read-only user gets message 878 and no file; with full rights the
// package lands in the folder and the dialog closes.
TEST_F(BilanSortie, Dialogue) {
    GrandLivre();
    QTemporaryDir destination;
    const QString nouveau = destination.path() + QStringLiteral("/bilans");
    TDossierContraint protege;
    const bool lectureSeule = protege.PasserEnLectureSeule();
    Utilisateur(1, "ADMIN");
    const struct {
        const char* cas;
        QString dossier;
        QList<TModalResult> reponses;
        QString message;
        TModalResult resultat;
    } cas[] = {
        {"vide",
         QStringLiteral(" "),
         {},
         QStringLiteral("Veuillez renseigner le dossier de transfert"),
         mrNone},
        {"relatif",
         QStringLiteral("bilans"),
         {},
         QStringLiteral("Veuillez sélectionner un lecteur valide."),
         mrNone},
        {"dossier de travail",
         TdmBilanSortie::DossierTravail() + QStringLiteral("sous"),
         {},
         QStringLiteral(
             "Le dossier de transfert ne peut pas se trouver dans le dossier de travail du transfert, "
             "supprimé à sa fin : ") +
             TdmBilanSortie::DossierTravail(),
         mrNone},
        {"protégé",
         protege.Chemin(),
         {},
         QStringLiteral("Ecriture impossible sur le dossier de transfert"),
         mrNone},
        {"à créer, refusé",
         nouveau,
         {mrNo},
         QStringLiteral("Dossier de transfert introuvable : %1/\nVoulez-vous le créer\u00a0?").arg(nouveau),
         mrNone},
        {"à créer", nouveau, {mrYes, mrOk}, QStringLiteral("Transfert effectué avec succès."), mrOk},
    };
    for (const auto& c : cas) {
        if (QString::fromLatin1(c.cas) == QStringLiteral("protégé") && !lectureSeule)
            continue;
        messages.vider();
        for (TModalResult reponse : c.reponses)
            messages.repondre({reponse});
        TFrmBilanSortie dialogue;
        EXPECT_EQ(dialogue.edRepertoire->text(),
                  DossierTransfert + QStringLiteral("/TRANSF/") + m_etab + QStringLiteral("/BILANSRT"));
        dialogue.edRepertoire->setText(c.dossier);
        dialogue.btOK->click();
        EXPECT_EQ(messages.textes().last(), c.message) << c.cas;
        EXPECT_EQ(dialogue.ModalResult(), c.resultat) << c.cas;
        EXPECT_TRUE(dialogue.btOK->isEnabled()) << c.cas;
    }
    EXPECT_FALSE(QFileInfo::exists(TdmBilanSortie::DossierTravail()));
    EXPECT_EQ(ContenuDossier(nouveau),
              QStringList{QFileInfo(TdmBilanSortie::CheminPaquet(nouveau)).fileName()});

    QTemporaryDir lecteur;
    Utilisateur(2, "LECTEUR");
    messages.vider();
    TFrmBilanSortie dialogue;
    dialogue.edRepertoire->setText(lecteur.path());
    dialogue.btOK->click();
    EXPECT_EQ(messages.textes(),
              QStringList{QStringLiteral("La génération des fichiers n'a pas été effectuée.")});
    EXPECT_EQ(dialogue.edRepertoire->text(), lecteur.path() + u'/');
    EXPECT_TRUE(ContenuDossier(lecteur.path()).isEmpty());
}

// Return in the folder field, where the user has just typed the folder, runs OK: the package lands there.
// The folder picker must not open (it would be closed at once and counted).
TEST_F(BilanSortie, EntreeDansLeDossierValide) {
    GrandLivre();
    Utilisateur(1, "ADMIN");
    QTemporaryDir destination;
    TFrmBilanSortie dialogue;
    dialogue.show();
    dialogue.edRepertoire->setFocus();
    dialogue.edRepertoire->setText(destination.path());
    EXPECT_EQ(ModalesOuvertes(dialogue, [&] { QTest::keyClick(dialogue.edRepertoire, Qt::Key_Return); }), 0);
    EXPECT_EQ(messages.textes(), QStringList{QStringLiteral("Transfert effectué avec succès.")});
    EXPECT_TRUE(QFileInfo::exists(TdmBilanSortie::CheminPaquet(destination.path())));
}

} // namespace
