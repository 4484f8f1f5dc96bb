#include "EFichier.h"
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmMain.h"
#include "UdmRemonteeAcademique.h"
#include "support/DocumentLu.h"
#include "support/OutilsExternes.h"
#include "support/RemonteeEssai.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QStringList FichiersTexte{QStringLiteral("BALANCE"),  QStringLiteral("CHARGES"),
                                QStringLiteral("PRODUITS"), QStringLiteral("CHARGACT"),
                                QStringLiteral("PRODACT"),  QStringLiteral("UAI"),
                                QStringLiteral("CONTROLE")};

// The entries of a zip as Python's zipfile reads them: name, compression method, size, upper-case MD5 of
// the content; the archive's own check must pass.
const QString ScriptZip = QStringLiteral(R"(
import hashlib, json, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
print(json.dumps([[i.filename, i.compress_type, i.file_size, hashlib.md5(z.read(i)).hexdigest().upper()]
                  for i in z.infolist()]))
)");

QJsonArray LireZip(const QString& chemin) {
    const TResultatCommande resultat = ExecuterPython(ScriptZip, {chemin});
    EXPECT_EQ(resultat.Code, 0) << resultat.Erreurs.toStdString();
    return QJsonDocument::fromJson(resultat.Sortie).array();
}

// md5sum's digest of a file, upper-cased.
QString Md5Independant(const QString& chemin) {
    const TResultatCommande resultat = ExecuterCommande(QStringLiteral("md5sum"), {chemin});
    EXPECT_EQ(resultat.Code, 0);
    return QString::fromLatin1(resultat.Sortie.left(32)).toUpper();
}

class RemonteeAcademique : public TestAvecBase {
protected:
    void SetUp() override {
        TestAvecBase::SetUp();
        DossierTransfert = m_export.path();
    }

    int Remontee(const QString& etablissement) {
        return f
            .Valeur(QStringLiteral("SELECT REMONTEE FROM ORDANELS WHERE ETABLISSEMENT_ID = :E"),
                    {{QStringLiteral("E"), etablissement}})
            .toInt();
    }
    QString RemonteeFaite(const QString& etablissement) {
        return f
            .Valeur(QStringLiteral("SELECT REMONTEE_FAITE FROM ORDANELS WHERE ETABLISSEMENT_ID = :E"),
                    {{QStringLiteral("E"), etablissement}})
            .toString();
    }

    FixtureComptable f;
    EnregistreurMessages messages;
    EnregistreurJournal journal;
    QTemporaryDir m_export;
};

// The whole package of a small establishment: the stamped sources and their byte copies, each text file's
// exact bytes (Windows ANSI, "|" after every field, CR LF after every line, amounts as plain digits with
// two decimals whatever their sign and size), CONTROLE's counts and digests against the records and an
// independent MD5, the zip as an independent reader sees it, and the upload recorded.
TEST_F(RemonteeAcademique, PaquetComplet) {
    const TRemonteeEssai etab(f);
    QTemporaryDir destination;
    const QString dossier = destination.path() + u'/';
    TdmRemonteeAcademique module;
    QStringList etapes;
    module.GenererFichiers(dossier, [&](const QString& etape) { etapes << etape; });
    EXPECT_EQ(etapes.size(), 4);
    EXPECT_FALSE(dmMain->EnTransaction());

    // The stamps, as dBase readers see them, and the copies beside the zip ("FVZAC1." + characters 6 to 8
    // of the id).
    const QString suffixe = etab.Etablissement().mid(5, 3);
    for (const QString& fichier : TdmRemonteeAcademique::FichiersSources()) {
        const QString source = etab.Source(fichier.toUpper());
        const QJsonObject table = LireAvecDbfread(source);
        const QJsonArray champs = table.value(QStringLiteral("fields")).toArray();
        for (const QJsonValue& enregistrement : table.value(QStringLiteral("records")).toArray()) {
            const QJsonArray valeurs = enregistrement.toArray();
            EXPECT_EQ(valeurs.at(0).toString(), QStringLiteral("2016-01-01")) << fichier.toStdString();
            EXPECT_EQ(valeurs.at(champs.size() - 2).toString(), TRemonteeEssai::Agence);
            EXPECT_EQ(valeurs.at(champs.size() - 1).toString(), QStringLiteral("1"));
        }
        const QString copie = dossier + fichier.section(u'.', 0, 0) + u'.' + suffixe;
        EXPECT_EQ(LireOctets(copie), LireOctets(source)) << copie.toStdString();
    }
    EXPECT_EQ(module.CheminsCopies.size(), 5);

    const auto octets = [&](const QString& nom) { return LireOctets(dossier + nom); };
    EXPECT_EQ(octets(QStringLiteral("BALANCE")), etab.Balance(1).toLatin1());
    EXPECT_EQ(octets(QStringLiteral("CHARGES")), QByteArray());
    EXPECT_EQ(octets(QStringLiteral("PRODUITS")), etab.Produits(1).toLatin1());
    EXPECT_EQ(octets(QStringLiteral("CHARGACT")), etab.ChargesActivite(1).toLatin1());
    EXPECT_EQ(octets(QStringLiteral("PRODACT")), etab.ProduitsActivite(1).toLatin1());
    EXPECT_EQ(octets(QStringLiteral("UAI")),
              QStringLiteral("2016|9|%1|%1|%2|BP|Établissement %1|%3|M. Jean Dupont|20150901|10|069|84|"
                             "Département du Rhône|1|\r\n")
                  .arg(etab.Etablissement(), TRemonteeEssai::Agence, TRemonteeEssai::Siret)
                  .toLatin1());

    // CONTROLE: a line per file that has lines (CHARGES has none), the count of the source's records and
    // the digest of the file written.
    const struct {
        const char* nom;
        const char* source;
    } controles[] = {{"BALANCE", "FVZAC1.DBF"},
                     {"PRODUITS", "FVZAC3.DBF"},
                     {"CHARGACT", "FVZAC21.DBF"},
                     {"PRODACT", "FVZAC31.DBF"},
                     {"UAI", nullptr}};
    QString attendu;
    for (const auto& c : controles) {
        const QString nom = QString::fromLatin1(c.nom);
        const int enregistrements = c.source ? LireAvecDbfread(etab.Source(QString::fromLatin1(c.source)))
                                                   .value(QStringLiteral("header"))
                                                   .toObject()
                                                   .value(QStringLiteral("numrecords"))
                                                   .toInt()
                                             : 1;
        attendu +=
            QStringLiteral("%1|%2|%3|\r\n").arg(nom).arg(enregistrements).arg(Md5Independant(dossier + nom));
    }
    EXPECT_EQ(octets(QStringLiteral("CONTROLE")), attendu.toLatin1());

    // The zip: the seven files under their bare names, deflated, as written.
    EXPECT_EQ(module.CheminZip, dossier + etab.Etablissement() + QStringLiteral(".zip"));
    const QJsonArray entrees = LireZip(module.CheminZip);
    ASSERT_EQ(entrees.size(), FichiersTexte.size());
    for (int i = 0; i < entrees.size(); ++i) {
        const QJsonArray entree = entrees.at(i).toArray();
        EXPECT_EQ(entree.at(0).toString(), FichiersTexte.at(i));
        if (entree.at(2).toInt() > 0) {
            EXPECT_EQ(entree.at(1).toInt(), 8) << "deflate";
        }
        EXPECT_EQ(entree.at(3).toString(), Md5Independant(dossier + FichiersTexte.at(i)));
    }
    // Nothing else is left in the folder: the text files, the zip and the five copies.
    EXPECT_EQ(QDir(dossier).entryList(QDir::Files | QDir::Hidden).size(), FichiersTexte.size() + 1 + 5);

    EXPECT_EQ(Remontee(etab.Etablissement()), 1);
    EXPECT_EQ(RemonteeFaite(etab.Etablissement()), QStringLiteral("O"));
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.textes().join(u'|').toStdString();
}

// Each generation takes the next number. A second generation into a folder already used stops at the
// first copy: nothing of that run is written there and the database does not move, though the sources
// keep that run's stamps; the next run stamps them again with the number it really gives.
TEST_F(RemonteeAcademique, NumerosSuccessifsEtDossierDejaUtilise) {
    const TRemonteeEssai etab(f);
    QTemporaryDir premier;
    QTemporaryDir second;
    QTemporaryDir quatrieme;
    TdmRemonteeAcademique module;
    module.GenererFichiers(premier.path() + u'/');
    module.GenererFichiers(second.path() + u'/');
    EXPECT_EQ(LireOctets(second.filePath(QStringLiteral("BALANCE"))), etab.Balance(2).toLatin1());
    EXPECT_EQ(Remontee(etab.Etablissement()), 2);

    const QByteArray avant = LireOctets(second.filePath(QStringLiteral("UAI")));
    try {
        module.GenererFichiers(second.path() + u'/');
        ADD_FAILURE() << "copie acceptée sur un fichier existant";
    } catch (const ECopyFileErr& erreur) {
        EXPECT_EQ(erreur.Message(), QStringLiteral("Erreur lors de la copie du fichier FVZAC1.dbf"));
    }
    EXPECT_EQ(LireOctets(second.filePath(QStringLiteral("UAI"))), avant);
    EXPECT_EQ(LireOctets(second.filePath(QStringLiteral("BALANCE"))), etab.Balance(2).toLatin1());
    EXPECT_EQ(Remontee(etab.Etablissement()), 2);
    EXPECT_FALSE(dmMain->EnTransaction());
    ASSERT_EQ(journal.lignes().size(), 1);
    EXPECT_EQ(journal.unique().Texte, QStringLiteral("VZAL : Erreur lors de la copie du fichier FVZAC1.dbf"));

    module.GenererFichiers(quatrieme.path() + u'/');
    EXPECT_EQ(LireOctets(quatrieme.filePath(QStringLiteral("BALANCE"))), etab.Balance(3).toLatin1());
    EXPECT_EQ(Remontee(etab.Etablissement()), 3);
}

// The identity line: a main budget names itself and "BP"; an annex budget names its support and "BA"; a
// collectivity without region leaves the region empty (never -1).
TEST_F(RemonteeAcademique, LigneUAI) {
    const TRemonteeEssai support(f);
    const TRemonteeEssai annexe(f, 3, support.Etablissement(), 0);
    QTemporaryDir destination;
    TdmRemonteeAcademique().GenererFichiers(destination.path() + u'/');
    EXPECT_EQ(
        LireOctets(destination.filePath(QStringLiteral("UAI"))),
        QStringLiteral("2016|9|%1|%2|%3|BA|Établissement %1|%4|M. Jean Dupont|20150901|10|038||Sans région|1|"
                       "\r\n")
            .arg(annexe.Etablissement(), support.Etablissement(), TRemonteeEssai::Agence,
                 TRemonteeEssai::Siret)
            .toLatin1());
}

// A value that would shift the academy's columns ("|", a line break) stops the generation with a message
// that names it; no zip is written and the upload is not recorded.
TEST_F(RemonteeAcademique, ValeurQuiDecaleraitLesColonnes) {
    const TRemonteeEssai etab(f);
    const struct {
        const char* cas;
        std::function<void()> preparer;
        QString valeur;
    } cas[] = {
        {"barre dans un libellé", [&] { etab.EcrireLibelleBalance(QStringLiteral("Dépôts | cautions")); },
         QStringLiteral("Dépôts | cautions")},
        {"retour à la ligne dans l'agent comptable",
         [&] {
             etab.EcrireFichiers();
             EtablissementCourant->Comptable = QStringLiteral("M. Jean\nDupont");
         },
         QStringLiteral("M. Jean\nDupont")},
    };
    for (const auto& c : cas) {
        c.preparer();
        QTemporaryDir destination;
        try {
            TdmRemonteeAcademique().GenererFichiers(destination.path() + u'/');
            ADD_FAILURE() << c.cas;
        } catch (const EFichier& erreur) {
            EXPECT_TRUE(erreur.Message().contains(c.valeur)) << erreur.Message().toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(destination.filePath(etab.Etablissement() + QStringLiteral(".zip"))))
            << c.cas;
        EXPECT_EQ(Remontee(etab.Etablissement()), 0) << c.cas;
        EXPECT_EQ(RemonteeFaite(etab.Etablissement()), QStringLiteral("N")) << c.cas;
    }
}

// The list: pieces 2, 3 and 4 in the order of the complete edition, "OUI" or "Pièce à éditer"; the upload
// is offered only when all three are printed. A piece with no printed state for the Ordanel is not printed.
TEST_F(RemonteeAcademique, ListeDesPieces) {
    const TRemonteeEssai etab(f);
    const QString libelle2 = QStringLiteral("Balance des comptes de valeurs générales");
    const QString libelle3 = QStringLiteral("Développement des charges");
    const QString libelle4 = QStringLiteral("Développement des produits");
    const QString aEditer = QStringLiteral("Pièce à éditer");
    const struct {
        const char* cas;
        const char* sql; // run on the establishment's printed states (:O its Ordanel)
        QList<QStringList> lignes;
        bool editees;
    } cas[] = {
        {"trois pièces éditées",
         nullptr,
         {{libelle2, QStringLiteral("OUI"), {}},
          {libelle3, QStringLiteral("OUI"), {}},
          {libelle4, QStringLiteral("OUI"), {}}},
         true},
        {"pièce 4 à éditer",
         "UPDATE EDITES_PIECES SET EDITEE = 'N' WHERE ORDANEL_ID = :O AND PIECE_TAVO_ID = 5",
         {{libelle2, QStringLiteral("OUI"), {}},
          {libelle3, QStringLiteral("OUI"), {}},
          {libelle4, {}, aEditer}},
         false},
        {"pièce 3 sans état d'édition",
         "DELETE FROM EDITES_PIECES WHERE ORDANEL_ID = :O AND PIECE_TAVO_ID IN (4, 5)",
         {{libelle2, QStringLiteral("OUI"), {}}, {libelle3, {}, aEditer}, {libelle4, {}, aEditer}},
         false},
    };
    TdmRemonteeAcademique module;
    for (const auto& c : cas) {
        if (c.sql)
            f.Executer(QString::fromLatin1(c.sql), {{QStringLiteral("O"), etab.Ordanel()}});
        EXPECT_EQ(module.RemplirGrille(), c.lignes) << c.cas;
        EXPECT_EQ(module.PiecesEditees, c.editees) << c.cas;
    }
}

// The transmittal form: the establishment's address, the records of each document file, the signature
// block with the working date.
TEST_F(RemonteeAcademique, Bordereau) {
    const TRemonteeEssai etab(f);
    DateTravail = QDate(2017, 2, 15);
    TdmRemonteeAcademique module;
    module.PreparerBordereau();
    EXPECT_EQ(module.pprBordereau.nomDocument, QStringLiteral("VZ-Remontee academique"));
    EXPECT_EQ(module.pprBordereau.format.orientation, QPageLayout::Portrait);
    const QList<LigneLue> lignes = LignesDocument(module.pprBordereau.generer());
    const auto texte = [&](const char* nom) {
        for (const LigneLue& ligne : lignes)
            if (ligne.Montre(QString::fromLatin1(nom)))
                return ligne.Texte(QString::fromLatin1(nom));
        return QStringLiteral("absent");
    };
    EXPECT_EQ(texte("pplTitre"), QStringLiteral("BORDEREAU DES PIECES ADRESSEES"));
    EXPECT_EQ(texte("pplDestinataire"), QStringLiteral("A MME, MR LE RECTEUR D'ACADEMIE"));
    EXPECT_EQ(texte("pplAcademie"), QStringLiteral("Académie de Lyon"));
    EXPECT_EQ(texte("pplPatronyme"), QStringLiteral("Établissement ") + etab.Etablissement());
    EXPECT_EQ(texte("pplAdresse1"), QStringLiteral("3 rue du Parc"));
    EXPECT_EQ(texte("pplCodePostal") + u' ' + texte("pplVille"), QStringLiteral("69000 Lyon"));
    EXPECT_EQ(texte("pplExercice"), QStringLiteral("2016"));
    EXPECT_EQ(texte("pplNumEtab"), etab.Etablissement());
    const struct {
        const char* nom;
        const char* compte;
    } comptes[] = {{"ppNbPiece2", "3"},
                   {"ppNbPiece3", "0"},
                   {"ppNbPiece4", "1"},
                   {"ppNbChargesActivite", "1"},
                   {"ppNbProduitsActivite", "1"}};
    for (const auto& c : comptes)
        EXPECT_EQ(texte(c.nom), QString::fromLatin1(c.compte)) << c.nom;
    EXPECT_EQ(texte("pplLieuDate"), QStringLiteral("Lyon, le 15/02/2017"));
    EXPECT_EQ(texte("pplComptable"), QStringLiteral("M. Jean Dupont"));

    // A file that cannot be counted is logged and stops the form before it shows.
    QFile::remove(etab.Source(QStringLiteral("FVZAC31.DBF")));
    EXPECT_THROW(module.PreparerBordereau(), std::exception);
    ASSERT_EQ(journal.lignes().size(), 1);
    EXPECT_TRUE(journal.unique().Texte.startsWith(
        QStringLiteral("VZAL : Erreur lors de la création du fichier dBase ! :  Fichier FVZAC31.dbf : ")))
        << journal.unique().Texte.toStdString();
}

} // namespace
