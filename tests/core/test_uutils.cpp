/*
 * Tests the shared utilities: formatting, rounding and parsing amounts, IBAN grouping, export
 * paths and folder clearing, tool bar layout, date formats, list release and query helpers. Most
 * tests call one function on a table of cases and need nothing else. Some functions read session
 * globals (NbDecimales, DossierTransfert, FormatDateCourt); their tests save the global, change it
 * and put it back, because later tests in the same process see the same variable. The folder and
 * tool bar tests build a fresh fixture each time, and only the query accessors need the database
 * server.
 */
#include "EnregistreurMessages.h"
#include "Exceptions.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "UUtils.h"

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWidget>

#include <vector>

namespace {

// Amounts are written as decimal text in the cases, so that a value such as 10.005 does not pass
// through a double on its way to the test.
Montant m(const char* texte) {
    return Montant::depuisTexte(QString::fromLatin1(texte)).value();
}

// ---- Amounts -------------------------------------------------------------------------------------------

struct CasFormat {
    const char* montant;
    int decimales;
    const char* texte;
};

// The instantiated cases run under the suite name Cas/FormatMontant, so the plain TEST that also
// uses the name FormatMontant does not clash with them.
class FormatMontant : public ::testing::TestWithParam<CasFormat> {};

TEST_P(FormatMontant, GroupeLesMilliersParUnBlancEtArrondit) {
    EXPECT_EQ(FormaterMontant(m(GetParam().montant), GetParam().decimales),
              QString::fromUtf8(GetParam().texte));
}

// Rounding comes before grouping and before the sign is chosen: 999.995 to two decimals becomes
// 1000.00 and so gains a separator, while -0.004 becomes zero and loses its minus sign. With 0
// decimals there is no decimal point either.
INSTANTIATE_TEST_SUITE_P(Cas, FormatMontant,
                         ::testing::Values(CasFormat{"-1234567.5", 2, "-1 234 567.50"},
                                           CasFormat{"-1234567.5", 0, "-1 234 568"},
                                           CasFormat{"0", 2, "0.00"}, CasFormat{"-0.004", 2, "0.00"},
                                           CasFormat{"999.995", 2, "1 000.00"}, CasFormat{"100", 0, "100"},
                                           CasFormat{"123456", 3, "123 456.000"},
                                           CasFormat{"-12", 2, "-12.00"},
                                           CasFormat{"1000.0001", 4, "1 000.0001"},
                                           CasFormat{"99999999999999.9999", 4, "99 999 999 999 999.9999"}));

TEST(FormatMontant, PrendLeNombreDeDecimalesDeLaSession) {
    // The checks below are EXPECT, not ASSERT, so a failed comparison still reaches the line that
    // restores the global.
    const int avant = NbDecimales;
    NbDecimales = 3;
    EXPECT_EQ(FormaterMontant(m("-1234.56789")), QStringLiteral("-1 234.568"));
    NbDecimales = 0;
    EXPECT_EQ(FormaterMontant(m("1234.5")), QStringLiteral("1 235"));
    NbDecimales = avant;
}

// What is displayed is read back by the reports: every displayed amount must read back as itself.
class AllerRetourMontant : public ::testing::TestWithParam<int> {};

TEST_P(AllerRetourMontant, LeTexteAfficheRelitLeMontantArrondi) {
    const int decimales = GetParam();
    for (const char* texte :
         {"0", "-0.5", "0.5", "1", "-1", "999.999", "-1000", "1000", "1234567.891", "-1234567.891",
          "-9999999999999.9999", "9999999999999.9999", "0.0049", "-0.0051"}) {
        const Montant montant = m(texte);
        const QString affiche = FormaterMontant(montant, decimales);
        // The text must parse to the rounded amount, not the original one: -0.0051 with two
        // decimals is shown as -0.01 and must read back as -0.01. Formatting that result again
        // must then give the same text.
        EXPECT_EQ(TexteEnMontant(affiche), ArrondirMontant(decimales, montant))
            << texte << " -> " << affiche.toStdString();
        EXPECT_EQ(FormaterMontant(TexteEnMontant(affiche), decimales), affiche) << texte;
    }
}

// The fourteen texts run once for each number of decimals, which makes seventy round trips.
INSTANTIATE_TEST_SUITE_P(Decimales, AllerRetourMontant, ::testing::Values(0, 1, 2, 3, 4));

struct CasArrondi {
    // Values outside the usual range are accepted: 5 leaves a four-decimal amount unchanged, and
    // -1 behaves like 0 (2.5 gives 3) instead of rounding to tens.
    int decimales;
    const char* montant;
    const char* attendu;
};

class ArrondiMontant : public ::testing::TestWithParam<CasArrondi> {};

TEST_P(ArrondiMontant, ArrondiDemiLoinDeZero) {
    EXPECT_EQ(ArrondirMontant(GetParam().decimales, m(GetParam().montant)), m(GetParam().attendu))
        << GetParam().decimales << " " << GetParam().montant;
}

// Negative amounts round like positive ones (-10.005 gives -10.01, not -10.00).
INSTANTIATE_TEST_SUITE_P(Cas, ArrondiMontant,
                         ::testing::Values(CasArrondi{2, "0", "0"}, CasArrondi{2, "10.005", "10.01"},
                                           CasArrondi{2, "-10.005", "-10.01"},
                                           CasArrondi{5, "1.2345", "1.2345"},
                                           CasArrondi{4, "-1.2345", "-1.2345"},
                                           CasArrondi{2, "1.2349", "1.23"}, CasArrondi{2, "1.2350", "1.24"},
                                           CasArrondi{2, "-1.2375", "-1.24"},
                                           CasArrondi{2, "-1.2349", "-1.23"}, CasArrondi{0, "-2.5", "-3"},
                                           CasArrondi{0, "2.4999", "2"}, CasArrondi{-1, "2.5", "3"}));

TEST(NettoyerNombre, GardeLesChiffresEtLesSignesDuNombre) {
    // Cleaning drops letters, spaces and currency signs but does not judge the result: the comma
    // of -12,5 stays. When nothing is left the result is "0", not an empty text.
    const std::pair<const char*, const char*> cas[] = {{"", "0"},
                                                       {"abc €", "0"},
                                                       {"1 234.56 €", "1234.56"},
                                                       {"-12,5", "-12,5"},
                                                       {" -1 000.00 ", "-1000.00"}};
    for (const auto& [texte, attendu] : cas)
        EXPECT_EQ(NettoyerNombre(QString::fromUtf8(texte)), QString::fromUtf8(attendu)) << texte;
}

TEST(TexteEnMontant, LitLeNombreNettoyeOuLeRefuse) {
    // Empty text and "n/a" read as zero because cleaning turns both into "0". The texts in the
    // loop keep digits, signs or separators after cleaning but form no number, and those must
    // throw.
    EXPECT_EQ(TexteEnMontant(QStringLiteral("1 234.56 €")), m("1234.56"));
    EXPECT_EQ(TexteEnMontant(QString()), Montant());
    EXPECT_EQ(TexteEnMontant(QStringLiteral("n/a")), Montant());
    for (const char* texte : {"-12,5", "1.2.3", "--5", "5-", "."})
        EXPECT_THROW(TexteEnMontant(QString::fromLatin1(texte)), EConvertError) << texte;
}

TEST(AjouterMontant, AjouteExactement) {
    // A sum in doubles would leave about 5.6e-17 here, since 0.1 has no exact binary form; the
    // total must come back to exactly zero.
    Montant total;
    for (int i = 0; i < 3; ++i)
        AjouterMontant(total, m("0.1"));
    AjouterMontant(total, m("-0.3"));
    EXPECT_EQ(total, Montant());
}

// ---- Texts ----------------------------------------------------------------------------------------------

TEST(FormaterIBAN, NeufGroupesToujoursSepares) {
    // There are always nine groups joined by eight spaces, even when the last groups are empty.
    // This 27-character IBAN fills six groups and three characters of the seventh, so two spaces
    // trail. An empty IBAN gives the eight separators alone.
    EXPECT_EQ(FormaterIBAN(QStringLiteral("FR7630006000011234567890189")),
              QStringLiteral("FR76 3000 6000 0112 3456 7890 189  "));
    EXPECT_EQ(FormaterIBAN(QStringLiteral("MT84MALT011000012345MTLCAST001SXY")),
              QStringLiteral("MT84 MALT 0110 0001 2345 MTLC AST0 01SX Y"));
    EXPECT_EQ(FormaterIBAN(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234567")),
              QStringLiteral("ABCD EFGH IJKL MNOP QRST UVWX YZ01 2345 67"));
    EXPECT_EQ(FormaterIBAN(QString()), QStringLiteral("        "));
}

// ---- Folders and drives -----------------------------------------------------------------------------------

TEST(Chemins, DossierEtablissementEnMinusculesSousLaRacineDExport) {
    const QString avant = DossierTransfert;
    DossierTransfert = QStringLiteral("/srv/exports");
    EXPECT_EQ(CheminDossierEtab(QStringLiteral("0750001A")), QStringLiteral("/srv/exports/tavo/0750001a"));
    // The identifier becomes one folder name, so an empty one, or one holding dots that climb,
    // slashes, backslashes or spaces, must be refused before a path is built from it.
    for (const char* id : {"", "..", "../0750001A", "0750/01", "07 50", "a\\b"})
        EXPECT_THROW(CheminDossierEtab(QString::fromLatin1(id)), Exception) << id;
    DossierTransfert = avant;
}

TEST(Chemins, BarreFinaleEtLecteurA) {
    // The character added is a forward slash, and only when the path does not already end with
    // one. The empty path becomes the root.
    EXPECT_EQ(AjouterBackslash(QString()), QStringLiteral("/"));
    EXPECT_EQ(AjouterBackslash(QStringLiteral("/tmp")), QStringLiteral("/tmp/"));
    EXPECT_EQ(AjouterBackslash(QStringLiteral("/tmp/")), QStringLiteral("/tmp/"));
    // The drive test is case-sensitive and looks only at the start of the path.
    EXPECT_TRUE(EstLecteurA(QStringLiteral("A:\\EXPORT")));
    EXPECT_FALSE(EstLecteurA(QStringLiteral("a:\\EXPORT")));
    EXPECT_FALSE(EstLecteurA(QStringLiteral("/media/A:")));
}

TEST(Chemins, LecteurPretSuitLeSystemeDeFichiers) {
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    EXPECT_TRUE(LecteurPret(dossier.path()));
    // A folder that does not exist yet still counts as ready when it lies under an existing one.
    // Empty paths and paths with a drive letter do not.
    EXPECT_TRUE(LecteurPret(dossier.filePath(QStringLiteral("pas/encore/cree"))));
    EXPECT_FALSE(LecteurPret(QString()));
    EXPECT_FALSE(LecteurPret(QStringLiteral("A:\\")));
    EXPECT_FALSE(LecteurPret(QStringLiteral("c:/export")));
}

// A folder with files, a hidden file, a sub-folder with content and a link to a folder outside it.
class DossierAVider : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_racine.isValid());
        // The folder to clear and the outside folder are siblings under one temporary root, so the
        // link leads out of the cleared tree while the final clean-up still covers both.
        dossier = m_racine.filePath(QStringLiteral("disquette"));
        exterieur = m_racine.filePath(QStringLiteral("exterieur"));
        ASSERT_TRUE(QDir().mkpath(dossier + QStringLiteral("/sous/dossier")));
        ASSERT_TRUE(QDir().mkpath(exterieur));
        ecrire(dossier + QStringLiteral("/FVZAC1.DBF"));
        ecrire(dossier + QStringLiteral("/.cache"));
        ecrire(dossier + QStringLiteral("/sous/dossier/BILANS.DBF"));
        ecrire(exterieur + QStringLiteral("/garde.txt"));
        ASSERT_TRUE(QFile::link(exterieur, dossier + QStringLiteral("/lien")));
    }

    static void ecrire(const QString& chemin) {
        QFile fichier(chemin);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write("x");
    }

    QStringList contenu() const {
        // Hidden is needed to see .cache, and System to see a link whose target is gone. The
        // fixture starts with four entries here: FVZAC1.DBF, .cache, sous and lien.
        return QDir(dossier).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_racine;
    QString dossier;
    QString exterieur;
};

TEST_F(DossierAVider, ToutEstSupprimeSansSuivreLesLiens) {
    EXPECT_TRUE(ViderRepertoire(dossier + u'/'));
    EXPECT_TRUE(contenu().isEmpty()) << contenu().join(u' ').toStdString();
    // Clearing must remove the link itself and leave alone what it points to.
    EXPECT_TRUE(QFile::exists(exterieur + QStringLiteral("/garde.txt")));
}

TEST_F(DossierAVider, UnCheminVideNeSupprimeRien) {
    const QString courant = QDir::currentPath();
    // QDir takes an empty path as the current folder. Standing inside the filled folder makes that
    // mistake visible: its four entries would disappear.
    ASSERT_TRUE(QDir::setCurrent(dossier));
    EXPECT_FALSE(ViderRepertoire(QString()));
    QDir::setCurrent(courant);
    EXPECT_EQ(contenu().size(), 4);
}

TEST_F(DossierAVider, DisquetteNonVideVideeSeulementSurOui) {
    EnregistreurMessages messages;
    // The answer is supplied before the call, so the question gets its reply without a user. On
    // mrNo the function must return false and delete nothing.
    messages.repondre({mrNo});
    EXPECT_FALSE(ControlerDisquetteVide(dossier + u'/'));
    EXPECT_EQ(contenu().size(), 4);
    const MessageAffiche question = messages.unique();
    EXPECT_EQ(question.texte,
              QStringLiteral("La disquette n'est pas vide.\nVoulez vous effacer son contenu\u00A0? "));
    EXPECT_EQ(question.type, mtWarning);
    EXPECT_EQ(question.boutons, mbYes | mbNo);

    messages.vider();
    messages.repondre({mrYes});
    EXPECT_TRUE(ControlerDisquetteVide(dossier + u'/'));
    EXPECT_TRUE(contenu().isEmpty());
    EXPECT_EQ(messages.messages().size(), 1);

    // No answer is prepared this time: an empty folder must be accepted without a question.
    messages.vider();
    EXPECT_TRUE(ControlerDisquetteVide(dossier + u'/'));
    EXPECT_TRUE(messages.messages().isEmpty());
}

// ---- Tool bars ------------------------------------------------------------------------------------------

// Buttons 23 pixels wide, separators 10 pixels wide, tags 1 to 6: separator, three buttons, separator,
// button; one more control with no tag that must not move.
class BarreOutils : public ::testing::Test {
protected:
    void SetUp() override {
        for (int tag = 1; tag <= 6; ++tag) {
            auto* bouton = new QToolButton(&barre);
            const bool separateur = tag == 1 || tag == 5;
            bouton->setAutoRaise(separateur);
            // Every button starts at the same x, so the positions checked later can only come from
            // OrdonnerBoutons.
            bouton->setGeometry(200, 3, separateur ? 10 : 23, 22);
            DefinirTag(bouton, tag);
            boutons[tag] = bouton;
        }
        sansTag = new QToolButton(&barre);
        sansTag->setGeometry(300, 3, 23, 22);
    }

    int x(int tag) const { return boutons[tag]->x(); }

    QWidget barre;
    // Seven slots let a tag serve directly as the index; slot 0 stays null. The widgets belong to
    // barre, which deletes them.
    QToolButton* boutons[7] = {};
    QToolButton* sansTag = nullptr;
};

TEST_F(BarreOutils, BoutonsDansLOrdreDesTagsEtSeparateursSansPlaceEnTete) {
    OrdonnerBoutons(&barre);
    // The leading separator takes no width, so buttons 1 and 2 both start at 0. Each button then
    // adds 23: 23, 46, 69. Separator 5 stands at 69 and adds 10, which puts button 6 at 79.
    EXPECT_EQ((std::vector<int>{x(1), x(2), x(3), x(4), x(5), x(6)}),
              (std::vector<int>{0, 0, 23, 46, 69, 79}));
    EXPECT_EQ(sansTag->x(), 300);
    EXPECT_EQ(boutons[6]->y(), 3);
}

TEST_F(BarreOutils, DeuxSeparateursQuiSeSuiventSeSuperposent) {
    // The bar is never shown, so none of its buttons is visible; hide() is what marks these three
    // as hidden. With them out of the way both separators lead the bar, and button 6 moves to 0.
    for (int tag = 2; tag <= 4; ++tag)
        boutons[tag]->hide();
    OrdonnerBoutons(&barre);
    EXPECT_EQ((std::vector<int>{x(1), x(5), x(6)}), (std::vector<int>{0, 0, 0}));
}

TEST_F(BarreOutils, UnControleQuiNestPasUnBoutonEstRefuse) {
    // The result is the zero-based position among the bar's controls, not the tag: tag 5 is the
    // fifth one created. A tag that is absent gives -1.
    EXPECT_EQ(IndexControleParTag(5, &barre), 4);
    EXPECT_EQ(IndexControleParTag(9, &barre), -1);
    DefinirTag(new QWidget(&barre), 7);
    EXPECT_THROW(OrdonnerBoutons(&barre), std::bad_cast);
}

// ---- Forms, lists ---------------------------------------------------------------------------------------

TEST(AppliquerFormatDate, SeulesLesDatesCourtesPrennentLeFormatDeLaSession) {
    QWidget formulaire;
    auto* courte = new QDateEdit(&formulaire);
    auto* longue = new QDateEdit(&formulaire);
    const QString formatLong = longue->locale().dateFormat(QLocale::LongFormat);
    // The format already set on a field decides whether it is replaced: this one shows a long date
    // and must keep it, while the other two still have their default format.
    longue->setDisplayFormat(formatLong);
    // This field sits one widget deeper, so the search has to go through all descendants, not just
    // direct children.
    auto* imbriquee = new QDateEdit(new QWidget(&formulaire));
    const QString avant = FormatDateCourt;
    FormatDateCourt = QStringLiteral("dd.MM.yy");
    AppliquerFormatDate(&formulaire);
    FormatDateCourt = avant;
    EXPECT_EQ(courte->displayFormat(), QStringLiteral("dd.MM.yy"));
    EXPECT_EQ(imbriquee->displayFormat(), QStringLiteral("dd.MM.yy"));
    EXPECT_EQ(longue->displayFormat(), formatLong);
}

struct Compte {
    explicit Compte(int* liberes) : m_liberes(liberes) {}
    ~Compte() { ++*m_liberes; }
    // The counter belongs to the test and outlives the objects, so it can still be read after they
    // are deleted.
    int* m_liberes;
};

TEST(LibererListeObjets, LibereLesObjetsPuisLaListe) {
    int liberes = 0;
    auto* liste = new QList<Compte*>{new Compte(&liberes), new Compte(&liberes)};
    LibererListeObjets(liste);
    EXPECT_EQ(liberes, 2);
    EXPECT_EQ(liste, nullptr);
    // The first call set the pointer to null, and a second call must then do nothing. The final
    // count of 3 confirms it: two from the list and one from the map.
    LibererListeObjets(liste);

    auto* parCompte = new QMap<QString, Compte*>{{QStringLiteral("4011"), new Compte(&liberes)}};
    LibererListeObjets(parCompte);
    EXPECT_EQ(liberes, 3);
}

// ---- Query accessors ------------------------------------------------------------------------------------

class AccesRequete : public TestAvecBase {};

TEST_F(AccesRequete, PrepareLibereEtNommeLesParametres) {
    QSqlDatabase base = TestDatabase::session(QStringLiteral("acces_requete"));
    {
        // The query lives in an inner block so that it is destroyed before the connection is
        // closed by name below.
        QSqlQuery requete(base);
        EXPECT_TRUE(RequeteConnectee(requete));
        EXPECT_FALSE(RequetePreparee(requete));
        // Quoted texts and identifiers hold colons that are no parameters.
        PreparerRequete(requete, QStringLiteral("SELECT `c:D` FROM (SELECT 'x:Y' AS `c:D`) T "
                                                "WHERE :ETABLISSEMENT_ID = '0750001A' AND \"a:B\" <> ':C' "
                                                "AND :ORDANEL_ID = 12 AND :ETABLISSEMENT_ID <> ''"));
        EXPECT_TRUE(RequetePreparee(requete));
        // Names come without their colon, in order of first appearance and once each, although
        // ETABLISSEMENT_ID occurs twice in the statement. c:D, x:Y, a:B and :C are quoted and must
        // not be listed.
        EXPECT_EQ(ParametresRequete(requete),
                  (QStringList{QStringLiteral("ETABLISSEMENT_ID"), QStringLiteral("ORDANEL_ID")}));
        requete.bindValue(QStringLiteral(":ETABLISSEMENT_ID"), QStringLiteral("0750001A"));
        requete.bindValue(QStringLiteral(":ORDANEL_ID"), 12);
        ASSERT_TRUE(requete.exec());
        ASSERT_TRUE(requete.next());
        EXPECT_EQ(requete.value(0).toString(), QStringLiteral("x:Y"));

        DePreparerRequete(requete);
        EXPECT_FALSE(RequetePreparee(requete));
        EXPECT_TRUE(RequeteConnectee(requete));
        // The syntax error must surface at preparation, before any attempt to execute.
        EXPECT_THROW(PreparerRequete(requete, QStringLiteral("SELEC 1")), EMyError);
        base.close();
        EXPECT_FALSE(RequeteConnectee(requete));
    }
    TestDatabase::fermer(QStringLiteral("acces_requete"));
}

} // namespace
