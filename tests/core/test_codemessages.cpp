/*
 * Checks the format of the message table, the table built into the application, and the literal
 * message numbers written in the sources. For the last part, `numerosUtilises` finds the calls
 * with a regular expression and `argumentsAppel` cuts each one into its arguments, of which the
 * purely numeric ones at known positions are kept. The final test walks the `src` tree this way
 * and looks up each number found in the built-in table.
 */
#include "CodeMessages.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

namespace {

// ---- The reader ------------------------------------------------------------------------------------------

TEST(LectureTableMessages, LitLesEntreesEtNoteLesLignesFautives) {
    // The fields are number, kind, origin and text, separated by tabs. Entry 12 also covers the
    // escapes, where `\n` becomes a line break and a doubled backslash a single one, and the line
    // end: the carriage return goes but the blank before it stays. The last line has no line
    // break.
    const QString contenu = QStringLiteral("# commentaire\n"
                                           "\n"
                                           "12\tAVER\tdonné\tDeux lignes :\\nla seconde, C:\\\\temp \r\n"
                                           "13\tLERR\tdéduit:seulement journalisé\t\n"
                                           "14\tCONF\tdéduit:question Oui/Non\n"
                                           "0\tAVER\tdonné\thors table\n"
                                           "892\tAVER\tdonné\thors table\n"
                                           "12\tINFO\tdonné\tdéjà lu\n"
                                           "15\tAVRE\tdonné\tgenre inconnu\n"
                                           "16\tAVER\tsupposé\torigine inconnue\n"
                                           "17\tAVER\tdonné\tbarre \\t isolée\n"
                                           "18\tAVER\tdonné\tun\tchamp de trop\n"
                                           "dix-neuf\tAVER\tdonné\tnuméro illisible\n"
                                           "891\tLER\tdonné\tDernier.");
    const TTableMessages table = TTableMessages::Lire(contenu);
    // The accepted range runs from 1 to 891, as 0 and 892 are refused. Of the two lines numbered
    // 12 the first wins.
    EXPECT_EQ(table.Numeros(), (QList<int>{12, 13, 14, 891}));
    ASSERT_NE(table.Entree(12), nullptr);
    EXPECT_EQ(table.Entree(12)->Genre, QStringLiteral("AVER"));
    EXPECT_EQ(table.Entree(12)->Texte, QStringLiteral("Deux lignes :\nla seconde, C:\\temp "));
    // A deduced entry has no text, whether its fourth field is empty (13) or left out (14).
    EXPECT_EQ(table.Entree(13)->Texte, QString());
    EXPECT_EQ(table.Entree(14)->Texte, QString());
    EXPECT_EQ(table.Entree(15), nullptr);
    QStringList lignesFautives;
    for (const QString& erreur : table.Erreurs())
        lignesFautives << erreur.section(u' ', 1, 1);
    EXPECT_EQ(lignesFautives, (QStringList{QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
                                           QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11"),
                                           QStringLiteral("12"), QStringLiteral("13")}))
        << table.Erreurs().join(u'\n').toStdString();
}

// ---- The built-in table ----------------------------------------------------------------------------------

TEST(TableIntegree, SeLitSansErreur) {
    const TTableMessages& table = TableMessages();
    EXPECT_TRUE(table.Erreurs().isEmpty()) << table.Erreurs().join(u'\n').toStdString();
    ASSERT_FALSE(table.Numeros().isEmpty());
    // `first()` and `last()` need a list that is not empty, hence the `ASSERT_` above; they bound
    // the whole table as long as the numbers are in ascending order.
    EXPECT_GE(table.Numeros().first(), 1);
    EXPECT_LE(table.Numeros().last(), NbMessages);
}

// Entries whose kind and text the application depends on (the database errors' translations above all).
TEST(TableIntegree, EntreesConnues) {
    struct Cas {
        int numero;
        const char* genre;
        const char* texte;
    };
    const Cas cas[] = {
        {749, "LWAR", "Erreur lors de l'impression de la balance."},
        {841, "AVER",
         "Votre comptabilité a évolué alors qu'il existe des écritures de solde automatique. Vous ne pouvez "
         "plus "
         "refaire le contrôle sous peine de blocage. Vous devez donc supprimer le ordanel et le relancer."},
        {870, "MERR", "Problème de cohérence dans les enregistrements (doublon), données non mises à jour !"},
        {871, "MERR", "Vous manipulez des informations qui ont été supprimées, données non mises à jour !"},
        {872, "MERR",
         "Les informations que vous manipulez sont en cours de modification par un autre utilisateur et ne "
         "peuvent pas être sauvegardées !"},
    };
    for (const Cas& c : cas) {
        const TEntreeMessage* entree = TableMessages().Entree(c.numero);
        ASSERT_NE(entree, nullptr) << c.numero;
        EXPECT_EQ(entree->Genre, QString::fromLatin1(c.genre)) << c.numero;
        // The texts hold accents and are decoded as UTF-8, while the kinds are plain ASCII.
        EXPECT_EQ(entree->Texte, QString::fromUtf8(c.texte)) << c.numero;
    }
}

// ---- Every number the code uses is in the table ----------------------------------------------------------

// The arguments of a call whose opening parenthesis is at `ouverture`, split at the top-level commas;
// string and character literals may hold commas and parentheses.
QStringList argumentsAppel(const QString& source, qsizetype ouverture) {
    // A single pass that tracks the nesting depth and whether it is inside a literal. A call
    // without arguments gives one empty string, not an empty list.
    QStringList arguments;
    QString courant;
    int profondeur = 0;
    // Null outside a literal, otherwise the quote character that will close it.
    QChar guillemet;
    for (qsizetype i = ouverture + 1; i < source.size(); ++i) {
        const QChar c = source[i];
        if (!guillemet.isNull()) {
            courant += c;
            // A backslash takes the next character with it, so an escaped quote does not end the
            // literal.
            if (c == u'\\' && i + 1 < source.size())
                courant += source[++i];
            else if (c == guillemet)
                guillemet = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            guillemet = c;
        } else if (c == u'(' || c == u'[' || c == u'{') {
            ++profondeur;
        } else if (c == u')' || c == u']' || c == u'}') {
            // Depth 0 here means the call's own parenthesis. In `(749, f(a, b), c)` the one that
            // closes `f` is met at depth 1 and only lowers it.
            if (profondeur-- == 0) {
                arguments << courant.trimmed();
                return arguments;
            }
        } else if (c == u',' && profondeur == 0) {
            arguments << courant.trimmed();
            courant.clear();
            continue;
        }
        courant += c;
    }
    // The text ended before the call was closed: the arguments already completed are returned and
    // the one in progress is dropped.
    return arguments;
}

// The literal message numbers passed to the readers of the table and to the central handler.
QList<int> numerosUtilises(const QString& source) {
    // The positions of the arguments that are message numbers, per function.
    const QMap<QString, QList<int>> positions = {{QStringLiteral("GetMessage"), {0}},
                                                 {QStringLiteral("GetTexteMessage"), {0}},
                                                 {QStringLiteral("GetLog"), {0}},
                                                 {QStringLiteral("GererErreur"), {1, 3}}};
    // `\b` keeps `MyGetMessage` out. The match ends on the opening parenthesis, so `capturedEnd()
    // - 1` is its position. The search is on raw text: a call quoted in a comment counts too.
    static const QRegularExpression appel(
        QStringLiteral("\\b(GetMessage|GetTexteMessage|GetLog|GererErreur)\\s*\\("));
    // The whole argument must be digits, which leaves out -1, variables and the parameter of a
    // declaration.
    static const QRegularExpression nombre(QStringLiteral("^\\d+$"));
    QList<int> numeros;
    for (const QRegularExpressionMatch& trouve : appel.globalMatch(source)) {
        const QStringList arguments = argumentsAppel(source, trouve.capturedEnd() - 1);
        for (const int position : positions.value(trouve.captured(1))) {
            // A call may have fewer arguments than the positions listed, as `GererErreur` with its
            // optional fourth.
            if (position < arguments.size() && nombre.match(arguments[position]).hasMatch())
                numeros << arguments[position].toInt();
        }
    }
    return numeros;
}

TEST(NumerosUtilises, TrouveLesNumerosLitterauxDesAppels) {
    const QString source =
        QStringLiteral("dmMain->GererErreur(e, 751, QStringLiteral(\"TdmBilan.Initialiser, (x)\"), 752);\n"
                       "if (GetMessage( 12 ) == mrYes) TdmMain::GetLog(749, f(a, b), c);\n"
                       "GererErreur(e, -1, loc, 3); GetLog(-1, d, l); GetMessage(n); GetTexteMessage(870);\n"
                       "int GetMessage(int numero); MyGetMessage(99);");
    // The comma and parentheses inside the quoted location do not shift 752 from position 3. The
    // numbers come in the order of the calls, and those given as -1 or `n` are absent.
    EXPECT_EQ(numerosUtilises(source), (QList<int>{751, 752, 12, 749, 3, 870}));
}

TEST(NumerosUtilises, SontTousDansLaTable) {
    // The root is two levels above this source file as it was named at compile time, so the source
    // tree must still be there when the test runs.
    const QDir racine = QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../.."));
    ASSERT_TRUE(racine.exists(QStringLiteral("src/core/CodeMessages.h")))
        << racine.absolutePath().toStdString();
    QDirIterator fichiers(racine.filePath(QStringLiteral("src")),
                          {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                          QDirIterator::Subdirectories);
    int appels = 0;
    while (fichiers.hasNext()) {
        QFile fichier(fichiers.next());
        ASSERT_TRUE(fichier.open(QIODevice::ReadOnly)) << fichier.fileName().toStdString();
        for (const int numero : numerosUtilises(QString::fromUtf8(fichier.readAll()))) {
            ++appels;
            // Not an `ASSERT_`, so one run lists the unknown numbers of the whole tree.
            EXPECT_NE(TableMessages().Entree(numero), nullptr)
                << "message " << numero << " used in "
                << racine.relativeFilePath(fichier.fileName()).toStdString() << " is not in the table";
        }
    }
    // The number of literals looked up goes into the test report for information.
    RecordProperty("appels", appels);
}

} // namespace
