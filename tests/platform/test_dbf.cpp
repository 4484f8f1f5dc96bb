/*
 * Checks the dBase table classes from three sides: dbfread must read what they write, they must
 * read back their own values, and damaged files, impossible definitions or failing disks must
 * raise EFichier. Two builders feed the tests: CasAllerRetour, with one field per row, and
 * EcrireBalance, with a seven-field balance. The balance layout gives a 257-byte header and
 * 55-byte records, and the byte offsets patched or checked below rest on it, so a changed width
 * there moves them. The tests that make a write fail also compare the previous file byte for byte.
 */
#include "Dbf.h"
#include "Horloge.h"

#include "support/DossierContraint.h"
#include "support/OutilsExternes.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The literals hold accents and signs such as €, so they must be decoded as UTF-8.
QString T(const char* texte) {
    return QString::fromUtf8(texte);
}

// Chooses how EcrireCas fills the field, apart from the field's dBase type: an N field can be
// filled from a Montant, from an integer or left blank.
enum class Valeur { Texte, Montant, Entier, Date, Vide };

// One field of the round trip: its definition, the value written, and what dbfread must read.
struct CasChamp {
    char type;
    int largeur;
    int decimales;
    Valeur genre;
    // Held as text for every kind and converted by EcrireCas just before writing; a Vide case
    // ignores it.
    const char* ecrit;
    const char* lu; // nullptr: dbfread reads an empty value (None)
};

// A row's position gives its field name, and RelitSesValeursExactement uses names such as F04
// directly, so new rows belong at the end. The rows sit on the limits: Œ, – and € are in cp1252
// but not in Latin-1; nine letters in a width of 6 are cut to "ABCDEF"; 999999999999.99 fills its
// 15 characters exactly; 1.005 and -1.005 round away from zero to 1.01 and -1.01; and
// -9223372036854775807 takes all 20 characters, sign included.
const CasChamp CasAllerRetour[] = {
    {'C', 40, 0, Valeur::Texte, "Œuvres sociales – élèves à Noël 5 €", "Œuvres sociales – élèves à Noël 5 €"},
    {'C', 10, 0, Valeur::Texte, "  abc", "  abc"},
    {'C', 6, 0, Valeur::Texte, "ABCDEFGHI", "ABCDEF"},
    {'C', 8, 0, Valeur::Texte, "", ""},
    {'N', 15, 2, Valeur::Montant, "-12.5", "-12.50"},
    {'N', 15, 2, Valeur::Montant, "999999999999.99", "999999999999.99"},
    {'N', 19, 3, Valeur::Montant, "-1234567890.125", "-1234567890.125"},
    {'N', 15, 2, Valeur::Montant, "1.005", "1.01"},
    {'N', 15, 2, Valeur::Montant, "-1.005", "-1.01"},
    {'N', 19, 3, Valeur::Entier, "5000", "5000.000"},
    {'N', 4, 0, Valeur::Entier, "2016", "2016"},
    {'N', 1, 0, Valeur::Entier, "9", "9"},
    {'N', 20, 0, Valeur::Entier, "-9223372036854775807", "-9223372036854775807"},
    {'N', 15, 2, Valeur::Vide, "", nullptr},
    {'D', 8, 0, Valeur::Date, "2016-01-01", "2016-01-01"},
    {'D', 8, 0, Valeur::Date, "", nullptr},
};

// Pads the index to two digits, so row 4 is F04 and row 12 is F12, well within the ten characters
// a field name may have.
QString NomDuCas(int i) {
    return QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0'));
}

TStructureDbf StructureDesCas() {
    TStructureDbf structure;
    int i = 0;
    // Walks the same array in the same order as EcrireCas, which is what makes the names of the
    // two functions match.
    for (const CasChamp& cas : CasAllerRetour) {
        const QString nom = NomDuCas(i++);
        // AjouterDate takes no width, so the 8 in a date row serves only as the value expected
        // back from dbfread.
        if (cas.type == 'C')
            structure.AjouterCaractere(nom, cas.largeur);
        else if (cas.type == 'N')
            structure.AjouterNumerique(nom, cas.largeur, cas.decimales);
        else
            structure.AjouterDate(nom);
    }
    return structure;
}

void EcrireCas(TEnregistrementDbf& enregistrement) {
    int i = 0;
    for (const CasChamp& cas : CasAllerRetour) {
        const QString nom = NomDuCas(i++);
        const QString ecrit = T(cas.ecrit);
        switch (cas.genre) {
        case Valeur::Texte:
            enregistrement.Fixer(nom, ecrit);
            break;
        // Goes through Montant, so the decimals of the text are kept until the field rounds them
        // to its own number of decimals.
        case Valeur::Montant:
            enregistrement.Fixer(nom, Montant::depuisTexte(ecrit).value());
            break;
        case Valeur::Entier:
            enregistrement.Fixer(nom, ecrit.toLongLong());
            break;
        // An empty text gives an invalid QDate, and the last row expects such a date to be stored
        // as blank rather than refused.
        case Valeur::Date:
            enregistrement.Fixer(nom, QDate::fromString(ecrit, Qt::ISODate));
            break;
        case Valeur::Vide:
            enregistrement.Vider(nom);
            break;
        }
    }
}

// Balance rows as the trial balance writes them and the academic upload stamps them.
TStructureDbf StructureBalance() {
    // Order and widths decide where bytes fall in a record: after the mark byte at 0, ANEX starts
    // at 1, TRIM at 9, VZETAB at 10, VZNCPT at 18, VZVZ1 at 28, AGNUM at 43 and NUMORD at 51, and
    // the record ends at 55.
    TStructureDbf structure;
    structure.AjouterDate(QStringLiteral("ANEX"));
    structure.AjouterNumerique(QStringLiteral("TRIM"), 1);
    structure.AjouterCaractere(QStringLiteral("VZETAB"), 8);
    structure.AjouterCaractere(QStringLiteral("VZNCPT"), 10);
    structure.AjouterNumerique(QStringLiteral("VZVZ1"), 15, 2);
    structure.AjouterCaractere(QStringLiteral("AGNUM"), 8);
    structure.AjouterNumerique(QStringLiteral("NUMORD"), 4);
    return structure;
}

// Creates the table anew with one record per account. ANEX, AGNUM and NUMORD are not set here;
// MiseAJourDeChaqueEnregistrement fills them later.
void EcrireBalance(const QString& chemin, const QStringList& comptes) {
    TTableDbf table = TTableDbf::Creer(chemin, StructureBalance());
    int n = 0;
    for (const QString& compte : comptes) {
        TEnregistrementDbf& ligne = table.Ajouter();
        ligne.Fixer(QStringLiteral("TRIM"), 9);
        ligne.Fixer(QStringLiteral("VZETAB"), QStringLiteral("0330001A"));
        ligne.Fixer(QStringLiteral("VZNCPT"), compte);
        // The amount follows the position, 1000.25 for the first account and 2000.25 for the
        // second, so records that were swapped or repeated would show.
        ligne.Fixer(QStringLiteral("VZVZ1"),
                    Montant::depuisEntier(++n * 1000) + Montant::depuisTexte(u"0.25").value());
    }
    table.Enregistrer();
}

// GoogleTest builds a new fixture for each test, so every test starts with an empty folder and can
// demand that it ends with exactly one file.
class TableDbf : public ::testing::Test {
protected:
    QString Chemin(const QString& nom) const { return m_dossier.filePath(nom); }
    QTemporaryDir m_dossier;
};

// Writes one record with every case and one record left untouched, then lets dbfread judge both,
// so a mistake shared by our writer and our reader cannot hide.
TEST_F(TableDbf, ChaqueTypeDeChampEstReluParDbfread) {
    TTableDbf table = TTableDbf::Creer(Chemin(QStringLiteral("TYPES.DBF")), StructureDesCas());
    EcrireCas(table.Ajouter());
    table.Ajouter(); // every field left empty
    table.Enregistrer();

    const QJsonObject lu = LireAvecDbfread(Chemin(QStringLiteral("TYPES.DBF")));
    EXPECT_EQ(lu[u"encoding"].toString(), QStringLiteral("cp1252"));
    const QJsonArray champs = lu[u"fields"].toArray();
    const QJsonArray plein = lu[u"records"][0].toArray();
    const QJsonArray vide = lu[u"records"][1].toArray();
    // Stops the test on a wrong count, since the loop below pairs fields and cases by index.
    ASSERT_EQ(champs.size(), static_cast<qsizetype>(std::size(CasAllerRetour)));
    int i = 0;
    for (const CasChamp& cas : CasAllerRetour) {
        // Adds the written text to any failure message in the loop, which otherwise would not tell
        // which case failed.
        SCOPED_TRACE(cas.ecrit);
        const QJsonArray champ = champs[i].toArray();
        EXPECT_EQ(champ[0].toString(), NomDuCas(i));
        EXPECT_EQ(champ[1].toString(), QString(QLatin1Char(cas.type)));
        EXPECT_EQ(champ[2].toInt(), cas.largeur);
        EXPECT_EQ(champ[3].toInt(), cas.decimales);
        // The null case needs its own check: toString() on a JSON null gives an empty string, so a
        // comparison of texts could not tell a blank number from an empty one.
        if (cas.lu)
            EXPECT_EQ(plein[i].toString(), T(cas.lu));
        else
            EXPECT_TRUE(plein[i].isNull());
        // In the untouched record a character field reads as empty text, while a blank number or
        // date reads as null.
        if (cas.type == 'C')
            EXPECT_EQ(vide[i].toString(), QString());
        else
            EXPECT_TRUE(vide[i].isNull());
        ++i;
    }
}

TEST_F(TableDbf, EnTeteDbaseIV) {
    const QString chemin = Chemin(QStringLiteral("FVZAC1.DBF"));
    // The header carries the date of writing, so the clock is fixed around the write to make that
    // date predictable.
    THorloge::Fixer(QDateTime(QDate(2016, 12, 31), QTime(18, 0)));
    EcrireBalance(chemin, {QStringLiteral("4011"), QStringLiteral("5151")});
    THorloge::Fixer(QDateTime());

    const QJsonObject entete = LireAvecDbfread(chemin)[u"header"].toObject();
    EXPECT_EQ(entete[u"dbversion"].toInt(), 0x03);
    EXPECT_EQ(entete[u"year"].toInt(), 116); // years since 1900
    EXPECT_EQ(entete[u"month"].toInt(), 12);
    EXPECT_EQ(entete[u"day"].toInt(), 31);
    EXPECT_EQ(entete[u"numrecords"].toInt(), 2);
    // 32 bytes of fixed header, 32 for each of the seven fields and one terminator byte: 257.
    EXPECT_EQ(entete[u"headerlen"].toInt(), 32 + 7 * 32 + 1);
    // One mark byte comes before the field widths in each record, which gives 55.
    EXPECT_EQ(entete[u"recordlen"].toInt(), 1 + 8 + 1 + 8 + 10 + 15 + 8 + 4);
    EXPECT_EQ(entete[u"language_driver"].toInt(), 0x57);

    const QByteArray octets = LireOctets(chemin);
    // Header, two records and the end-of-file byte: 257 + 110 + 1 = 368. Offset 256 is thus the
    // last byte of the header, where its terminator stands.
    EXPECT_EQ(octets.size(), 257 + 2 * 55 + 1);
    EXPECT_EQ(octets.at(256), '\x0D');
    EXPECT_EQ(octets.back(), '\x1A');
    // Also proves that no working file stays beside the table after a save.
    EXPECT_EQ(ContenuDossier(m_dossier.path()), QStringList{QStringLiteral("FVZAC1.DBF")});
}

TEST_F(TableDbf, RelitSesValeursExactement) {
    TTableDbf table = TTableDbf::Creer(Chemin(QStringLiteral("TYPES.DBF")), StructureDesCas());
    EcrireCas(table.Ajouter());
    table.Ajouter();
    table.Enregistrer();

    // The file was written as TYPES.DBF and is opened in lower case on purpose; the first field
    // below is likewise asked for as "f00".
    const TTableDbf relue = TTableDbf::Ouvrir(Chemin(QStringLiteral("types.dbf")));
    ASSERT_EQ(relue.NombreEnregistrements(), 2);
    const TEnregistrementDbf& plein = relue.Enregistrements()[0];
    const TEnregistrementDbf& vide = relue.Enregistrements()[1];
    EXPECT_EQ(plein.Texte(QStringLiteral("f00")), T("Œuvres sociales – élèves à Noël 5 €"));
    EXPECT_EQ(plein.Texte(QStringLiteral("F01")), QStringLiteral("  abc"));
    EXPECT_EQ(plein.EnMontant(QStringLiteral("F04")), Montant::depuisTexte(u"-12.5").value());
    EXPECT_EQ(plein.EnMontant(QStringLiteral("F06")), Montant::depuisTexte(u"-1234567890.125").value());
    EXPECT_EQ(plein.EnEntier(QStringLiteral("F09")), 5000);
    EXPECT_EQ(plein.EnEntier(QStringLiteral("F12")), -9223372036854775807LL);
    // F11 is a numeric field of width 1; reading it with Texte gives its digits as text.
    EXPECT_EQ(plein.Texte(QStringLiteral("F11")), QStringLiteral("9"));
    EXPECT_EQ(plein.EnDate(QStringLiteral("F14")), QDate(2016, 1, 1));
    EXPECT_FALSE(plein.EnDate(QStringLiteral("F15")).isValid());
    EXPECT_TRUE(plein.EstVide(QStringLiteral("F13")));
    // A blank number reads as zero through EnMontant and EnEntier, so a caller who must tell blank
    // from zero has to ask EstVide.
    EXPECT_EQ(vide.EnMontant(QStringLiteral("F04")), Montant());
    EXPECT_EQ(vide.EnEntier(QStringLiteral("F10")), 0);
    EXPECT_EQ(vide.Texte(QStringLiteral("F00")), QString());
}

TEST_F(TableDbf, ValeursQueLeChampNePeutPasTenirRefusees) {
    TStructureDbf structure;
    structure.AjouterNumerique(QStringLiteral("PETIT"), 5, 2);
    structure.AjouterDate(QStringLiteral("DATE"));
    TTableDbf table = TTableDbf::Creer(Chemin(QStringLiteral("REFUS.DBF")), structure);
    TEnregistrementDbf& enregistrement = table.Ajouter();
    // "99.99" uses all five characters of N(5,2), the decimal point included; 100.00 would need
    // six. It goes in first so that the check after the refusal has a value to find.
    enregistrement.Fixer(QStringLiteral("PETIT"), Montant::depuisTexte(u"99.99").value());
    try {
        enregistrement.Fixer(QStringLiteral("PETIT"), Montant::depuisTexte(u"100").value());
        FAIL() << "100.00 ne tient pas en N(5,2)";
    } catch (const EFichier& erreur) {
        // The message must name both the field and the file, although the error arises in the
        // record.
        EXPECT_TRUE(erreur.Message().contains(QStringLiteral("PETIT"))) << erreur.what();
        EXPECT_TRUE(erreur.Message().contains(QStringLiteral("REFUS.DBF"))) << erreur.what();
    }
    // A refused value leaves the earlier one in place.
    EXPECT_EQ(enregistrement.EnMontant(QStringLiteral("PETIT")), Montant::depuisTexte(u"99.99").value());
    // The kind of value must suit the field: text is refused in a number even when it is all
    // digits, and so is an integer in a date even when it looks like one. An unknown field name is
    // refused in the same way.
    EXPECT_THROW(enregistrement.Fixer(QStringLiteral("PETIT"), QStringLiteral("12")), EFichier);
    EXPECT_THROW(enregistrement.Fixer(QStringLiteral("DATE"), qint64(20160101)), EFichier);
    EXPECT_THROW(enregistrement.Fixer(QStringLiteral("ABSENT"), qint64(1)), EFichier);
}

// One field definition that must be refused. The decimals count only for type 'N'; the test does
// not pass them for 'C'.
struct CasDefinition {
    const char* description;
    char type;
    const char* nom;
    int largeur;
    int decimales;
};

class DefinitionDbf : public ::testing::TestWithParam<CasDefinition> {};

TEST_P(DefinitionDbf, DefinitionImpossibleEnDbaseIVRefusee) {
    const CasDefinition& cas = GetParam();
    TStructureDbf structure;
    structure.AjouterCaractere(QStringLiteral("EXISTANT"), 4);
    const QString nom = T(cas.nom);
    // Wrapped in a lambda so that EXPECT_THROW covers whichever of the two calls the case needs.
    const auto ajouter = [&] {
        if (cas.type == 'C')
            structure.AjouterCaractere(nom, cas.largeur);
        else
            structure.AjouterNumerique(nom, cas.largeur, cas.decimales);
    };
    EXPECT_THROW(ajouter(), EFichier) << cas.description;
    // A refused field must leave no trace: there is still the one field EXISTANT, and the record
    // is its 4 characters plus the mark byte, 5 in all.
    EXPECT_EQ(structure.NombreChamps(), 1);
    EXPECT_EQ(structure.LongueurEnregistrement(), 5);
}

// Several cases sit one step past a limit: 11 characters for a name that may have 10, width 255
// where EcrireGrosseTable uses 254, and 21 digits where CasAllerRetour uses 20. In N(5,4) the four
// decimals and the point take all five characters and leave none for a digit before the point.
// "existant" clashes with EXISTANT because names are compared without case.
INSTANTIATE_TEST_SUITE_P(Definitions, DefinitionDbf,
                         ::testing::Values(CasDefinition{"nom de 11 caractères", 'C', "ONZE_CARACT", 4, 0},
                                           CasDefinition{"nom accentué", 'C', "DÉBIT", 4, 0},
                                           CasDefinition{"nom vide", 'C', "", 4, 0},
                                           CasDefinition{"nom déjà pris, autre casse", 'C', "existant", 4, 0},
                                           CasDefinition{"caractère de largeur 0", 'C', "VIDE", 0, 0},
                                           CasDefinition{"caractère de 255", 'C', "LONG", 255, 0},
                                           CasDefinition{"numérique de 21", 'N', "LARGE", 21, 0},
                                           CasDefinition{"décimales sans place pour le point", 'N', "SERRE",
                                                         5, 4},
                                           CasDefinition{"décimales négatives", 'N', "NEGATIF", 5, -1}));

// Opens a saved table, changes three fields of every record through the references given by
// Enregistrements(), and saves it over itself.
TEST_F(TableDbf, MiseAJourDeChaqueEnregistrement) {
    EcrireBalance(Chemin(QStringLiteral("FVZAC1.DBF")),
                  {QStringLiteral("1021"), QStringLiteral("2183"), QStringLiteral("4011")});

    // The extension is in lower case here, yet the save must go back to FVZAC1.DBF; the folder
    // check below would show a second file.
    TTableDbf table = TTableDbf::Ouvrir(Chemin(QStringLiteral("FVZAC1.dbf")));
    for (TEnregistrementDbf& enregistrement : table.Enregistrements()) {
        enregistrement.Fixer(QStringLiteral("ANEX"), QDate(2016, 1, 1));
        enregistrement.Fixer(QStringLiteral("AGNUM"), QStringLiteral("0330009Z"));
        enregistrement.Fixer(QStringLiteral("NUMORD"), 2);
    }
    table.Enregistrer();

    EXPECT_EQ(ContenuDossier(m_dossier.path()), QStringList{QStringLiteral("FVZAC1.DBF")});
    const QJsonObject lu = LireAvecDbfread(Chemin(QStringLiteral("FVZAC1.DBF")));
    EXPECT_EQ(lu[u"header"][u"numrecords"].toInt(), 3);
    // The first, sixth and seventh values are the new ones; the four between must come through the
    // rewrite unchanged. Numbers are compared as text because the dbfread script returns them so.
    const QJsonArray attendus[] = {
        {QStringLiteral("2016-01-01"), QStringLiteral("9"), QStringLiteral("0330001A"),
         QStringLiteral("1021"), QStringLiteral("1000.25"), QStringLiteral("0330009Z"), QStringLiteral("2")},
        {QStringLiteral("2016-01-01"), QStringLiteral("9"), QStringLiteral("0330001A"),
         QStringLiteral("2183"), QStringLiteral("2000.25"), QStringLiteral("0330009Z"), QStringLiteral("2")},
        {QStringLiteral("2016-01-01"), QStringLiteral("9"), QStringLiteral("0330001A"),
         QStringLiteral("4011"), QStringLiteral("3000.25"), QStringLiteral("0330009Z"), QStringLiteral("2")},
    };
    const QJsonArray enregistrements = lu[u"records"].toArray();
    ASSERT_EQ(enregistrements.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(enregistrements[i].toArray(), attendus[i]) << i;
}

TEST_F(TableDbf, NomsDeFichiersSansEgardALaCasse) {
    EcrireBalance(Chemin(QStringLiteral("fvzac1.dbf")), {QStringLiteral("ANCIEN")});
    EcrireBalance(Chemin(QStringLiteral("FVZAC1.DBF")), {QStringLiteral("1021"), QStringLiteral("4011")});

    // On the original platform both names are one file: the new writing replaces the old one.
    EXPECT_EQ(ContenuDossier(m_dossier.path()), QStringList{QStringLiteral("FVZAC1.DBF")});
    // A third spelling finds the same file, and Chemin() gives the name as it stands on disk, not
    // as it was asked for.
    const TTableDbf table = TTableDbf::Ouvrir(Chemin(QStringLiteral("Fvzac1.Dbf")));
    EXPECT_EQ(table.Chemin(), Chemin(QStringLiteral("FVZAC1.DBF")));
    EXPECT_EQ(table.NombreEnregistrements(), 2);
}

TEST_F(TableDbf, EnregistrementsSupprimesIgnores) {
    const QString chemin = Chemin(QStringLiteral("FVZAC1.DBF"));
    EcrireBalance(chemin, {QStringLiteral("1021"), QStringLiteral("2183"), QStringLiteral("4011")});
    QByteArray octets = LireOctets(chemin);
    // 257 + 55 is the first byte of the second record, its mark; '*' there means deleted. The
    // header still announces three records.
    octets[257 + 55] = '*';
    EcrireOctets(chemin, octets);

    const TTableDbf table = TTableDbf::Ouvrir(chemin);
    ASSERT_EQ(table.NombreEnregistrements(), 2);
    // The live records close up: index 1 is now the third one written, 4011.
    EXPECT_EQ(table.Enregistrements()[1].Texte(QStringLiteral("VZNCPT")), QStringLiteral("4011"));
    EXPECT_EQ(LireAvecDbfread(chemin)[u"records"].toArray().size(), 2);
}

// A file that is not a readable dBase table, made from a good one.
struct CasIllisible {
    const char* description;
    // Takes the bytes of a good two-record balance, 368 in all, and returns the damaged ones. A
    // lambda without captures converts to this pointer.
    QByteArray (*alterer)(QByteArray);
};

class FichierDbfIllisible : public ::testing::TestWithParam<CasIllisible> {};

// Whatever the damage, opening must throw an EFichier that holds the path and also shows it in its
// message.
TEST_P(FichierDbfIllisible, ErreurQuiNommeLeFichier) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("FVZAC2.DBF"));
    EcrireBalance(chemin, {QStringLiteral("1021"), QStringLiteral("2183")});
    EcrireOctets(chemin, GetParam().alterer(LireOctets(chemin)));
    try {
        TTableDbf::Ouvrir(chemin);
        FAIL() << GetParam().description;
    } catch (const EFichier& erreur) {
        EXPECT_EQ(erreur.Fichier(), chemin) << GetParam().description;
        EXPECT_TRUE(erreur.Message().contains(chemin)) << erreur.what();
    }
}

// Each case damages one thing, so that a single check in the reader has to catch it. The cuts are
// placed by the layout: 100 bytes end inside the 257-byte header, and 257 + 55 + 20 keeps the
// first record whole but only 20 bytes of the second.
INSTANTIATE_TEST_SUITE_P(
    Fichiers, FichierDbfIllisible,
    ::testing::Values(CasIllisible{"vide", [](QByteArray) { return QByteArray(); }},
                      CasIllisible{"texte", [](QByteArray) { return QByteArrayLiteral("Bonjour\r\n"); }},
                      CasIllisible{"zip", [](QByteArray o) { return QByteArrayLiteral("PK\x03\x04") + o; }},
                      CasIllisible{"en-tête coupé", [](QByteArray o) { return o.left(100); }},
                      CasIllisible{"enregistrement coupé",
                                   [](QByteArray o) { return o.left(257 + 55 + 20); }},
                      CasIllisible{"plus d'enregistrements annoncés",
                                   [](QByteArray o) {
                                       // Byte 4 is the low byte of the record count: the header
                                       // now announces five records and the file holds two.
                                       o[4] = 5;
                                       return o;
                                   }},
                      CasIllisible{"dBase 7",
                                   [](QByteArray o) {
                                       // Byte 0 is the version, written as 0x03 by our own tables.
                                       o[0] = 0x04;
                                       return o;
                                   }},
                      CasIllisible{"champ mémo",
                                   [](QByteArray o) {
                                       // The first field descriptor starts at 32 and keeps its
                                       // type at offset 11, so this turns ANEX from a date into a
                                       // memo field.
                                       o[32 + 11] = 'M';
                                       return o;
                                   }},
                      CasIllisible{"longueur d'enregistrement fausse",
                                   [](QByteArray o) {
                                       // Low byte of the record length: 54 no longer agrees with
                                       // the field widths, which add up to 55 with the mark.
                                       o[10] = 54;
                                       return o;
                                   }},
                      CasIllisible{"nombre illisible",
                                   [](QByteArray o) {
                                       // Lands at 290, five characters into the VZVZ1 of the first
                                       // record, which starts at 257 + 28 = 285. The replacement
                                       // has the same length, so nothing else moves.
                                       o.replace(257 + 1 + 8 + 1 + 8 + 10 + 5, 3, "1x2");
                                       return o;
                                   }},
                      CasIllisible{"date impossible",
                                   [](QByteArray o) {
                                       // ANEX of the first record follows its mark byte; the eight
                                       // digits are well formed but give month 13 and day 40.
                                       o.replace(257 + 1, 8, "20161340");
                                       return o;
                                   }},
                      CasIllisible{"marque d'enregistrement inconnue", [](QByteArray o) {
                                       // The mark of the first record, which is neither the blank
                                       // of a live record nor the '*' of a deleted one.
                                       o[257] = 'X';
                                       return o;
                                   }}));

// A missing file must raise the same exception type as a damaged one, with the file named.
TEST(TableDbfAbsente, ErreurQuiNommeLeFichier) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("FVZAC3.DBF"));
    try {
        TTableDbf::Ouvrir(chemin);
        FAIL();
    } catch (const EFichier& erreur) {
        EXPECT_TRUE(erreur.Message().contains(QStringLiteral("FVZAC3.DBF"))) << erreur.what();
    }
}

// Enough records to overflow the small disk of TDossierContraint.
void EcrireGrosseTable(const QString& chemin) {
    TStructureDbf structure;
    // Fields have a fixed width, so a short text still costs a full record of 255 bytes.
    structure.AjouterCaractere(QStringLiteral("LIBELLE"), 254);
    TTableDbf table = TTableDbf::Creer(chemin, structure);
    // 2000 records of 255 bytes make 510,000 bytes, about twice the 256 KiB of the default small
    // disk.
    for (int i = 0; i < 2000; ++i)
        table.Ajouter().Fixer(QStringLiteral("LIBELLE"), QStringLiteral("ligne %1").arg(i));
    table.Enregistrer();
}

TEST(TableDbfEcritureImpossible, DossierEnLectureSeuleLaisseLAncienFichier) {
    TDossierContraint dossier;
    const QString chemin = dossier.Fichier(QStringLiteral("FVZAC2.DBF"));
    // The first table must be written before the folder is closed, as it is the file whose
    // survival is checked.
    EcrireBalance(chemin, {QStringLiteral("1021")});
    const QByteArray ancien = LireOctets(chemin);
    if (!dossier.PasserEnLectureSeule())
        GTEST_SKIP() << "dossier impossible à protéger en écriture";

    try {
        EcrireBalance(chemin, {QStringLiteral("2183"), QStringLiteral("4011")});
        FAIL() << "la table est écrite dans un dossier en lecture seule";
    } catch (const EFichier& erreur) {
        // The whole text is compared, with the reason taken from the folder because it differs
        // between a read-only mount and a folder without write permission.
        EXPECT_EQ(erreur.Message(), QStringLiteral("Impossible de créer le fichier « %1 » : %2")
                                        .arg(chemin, dossier.RaisonLectureSeule()));
    }
    // The failed write may neither leave a working file nor touch the old table.
    EXPECT_EQ(ContenuDossier(dossier.Chemin()), QStringList{QStringLiteral("FVZAC2.DBF")});
    EXPECT_EQ(LireOctets(chemin), ancien);
}

TEST(TableDbfEcritureImpossible, DisquePleinNeLaisseRienDeTronque) {
    TDossierContraint dossier;
    // Without the tmpfs the folder has no size limit, and the big table would simply be written.
    if (!dossier.DisquePleinPossible())
        GTEST_SKIP() << "disque plein simulé seulement en root (tmpfs)";
    const QString chemin = dossier.Fichier(QStringLiteral("VZ_CHARGES001.DBF"));
    EcrireBalance(chemin, {QStringLiteral("1021")});
    const QByteArray ancien = LireOctets(chemin);

    try {
        EcrireGrosseTable(chemin);
        FAIL() << "la table dépasse le disque";
    } catch (const EFichier& erreur) {
        // The cause must be reported as a full disk, not only as a write that failed.
        EXPECT_EQ(erreur.Message(),
                  QStringLiteral("Impossible d'écrire le fichier « %1 » : le disque est plein").arg(chemin));
    }
    EXPECT_EQ(ContenuDossier(dossier.Chemin()), QStringList{QStringLiteral("VZ_CHARGES001.DBF")});
    EXPECT_EQ(LireOctets(chemin), ancien);
}

// A disk already full when a small table is written: the write fails (it would otherwise leave an empty
// file in place of the previous one, the failure reaching the disk only when the file is committed).
TEST(TableDbfEcritureImpossible, DisqueDejaPleinPourUnePetiteTable) {
    // 16 KiB is ample for the first table, which has a single record and takes 257 + 55 + 1 = 313
    // bytes, and is quickly filled afterwards.
    TDossierContraint dossier(16);
    if (!dossier.DisquePleinPossible())
        GTEST_SKIP() << "disque plein simulé seulement en root (tmpfs)";
    const QString chemin = dossier.Fichier(QStringLiteral("VZ_CHARGES001.DBF"));
    EcrireBalance(chemin, {QStringLiteral("1021")});
    const QByteArray ancien = LireOctets(chemin);
    QFile plein(dossier.Fichier(QStringLiteral("plein")));
    // Unbuffered, so each write reaches the disk at once and its result tells the truth; with a
    // buffer, the loop could go on after the disk was full.
    ASSERT_TRUE(plein.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    // Stops at the first write that is short or fails, which is the sign that the disk has no room
    // left.
    while (plein.write(QByteArray(1024, 'x')) == 1024) {
    }

    EXPECT_THROW(EcrireBalance(chemin, {QStringLiteral("2183")}), EFichier);
    // The filler file is still there, so two names are expected; capitals sort before small
    // letters.
    EXPECT_EQ(ContenuDossier(dossier.Chemin()),
              QStringList({QStringLiteral("VZ_CHARGES001.DBF"), QStringLiteral("plein")}));
    EXPECT_EQ(LireOctets(chemin), ancien);
}

} // namespace
