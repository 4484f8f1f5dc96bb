/*
 * Runs external programs and moves raw bytes for the tests, reporting a failed start or a failed
 * open as a GoogleTest failure. LireAvecDbfread hands its inline script to ExecuterPython, which
 * goes through ExecuterCommande, and then parses the JSON printed on standard output. A non-zero
 * exit code is not a failure in ExecuterCommande itself: it is left in Code for the caller to
 * judge.
 */
#include "OutilsExternes.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// The absolute path keeps another python3 found earlier in PATH from being picked.
const QString PythonDebian = QStringLiteral("/usr/bin/python3");

// Exact replaces dbfread's number parsing so that trailing zeros survive: a stored "5000.000"
// arrives as that text, not as a float. A blank number becomes None, hence null in the JSON.
const QString ScriptDbfread = QStringLiteral(R"(
import decimal, json, sys
from dbfread import DBF, FieldParser

class Exact(FieldParser):
    def parseN(self, field, data):
        texte = data.strip()
        return str(decimal.Decimal(texte.decode('ascii'))) if texte else None

table = DBF(sys.argv[1], parserclass=Exact, load=True)
h = table.header
print(json.dumps({
    'header': {k: getattr(h, k) for k in ('dbversion', 'year', 'month', 'day', 'numrecords',
                                           'headerlen', 'recordlen', 'language_driver')},
    'encoding': table.encoding,
    'fields': [[f.name, f.type, f.length, f.decimal_count] for f in table.fields],
    'records': [[v.isoformat() if hasattr(v, 'isoformat') else v for v in r.values()]
                for r in table.records],
}))
)");

} // namespace

TResultatCommande ExecuterCommande(const QString& programme, const QStringList& arguments) {
    QProcess processus;
    processus.start(programme, arguments);
    TResultatCommande resultat;
    // A program that does not start, crashes or runs past 60 seconds ends here, and the caller
    // gets the default Code of -1.
    if (!processus.waitForFinished(60000) || processus.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << programme.toStdString() << " : " << processus.errorString().toStdString();
        return resultat;
    }
    resultat.Code = processus.exitCode();
    resultat.Sortie = processus.readAllStandardOutput();
    resultat.Erreurs = processus.readAllStandardError();
    return resultat;
}

TResultatCommande ExecuterPython(const QString& script, const QStringList& arguments) {
    return ExecuterCommande(PythonDebian, QStringList{QStringLiteral("-c"), script} + arguments);
}

QJsonObject LireAvecDbfread(const QString& chemin) {
    const TResultatCommande resultat = ExecuterPython(ScriptDbfread, {chemin});
    EXPECT_EQ(resultat.Code, 0) << resultat.Erreurs.toStdString();
    return QJsonDocument::fromJson(resultat.Sortie).object();
}

QByteArray OctetsAleatoires(int taille) {
    QByteArray octets(taille, '\0');
    // The fixed seed makes the bytes repeatable.
    QRandomGenerator generateur(42);
    for (char& octet : octets)
        octet = static_cast<char>(generateur.bounded(256));
    return octets;
}

QByteArray LireOctets(const QString& chemin) {
    QFile fichier(chemin);
    EXPECT_TRUE(fichier.open(QIODevice::ReadOnly)) << chemin.toStdString();
    return fichier.readAll();
}

void EcrireOctets(const QString& chemin, const QByteArray& octets) {
    QFile fichier(chemin);
    // ASSERT macros return from the function, which works here because it returns void; LireOctets
    // has a result and uses EXPECT.
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly)) << chemin.toStdString();
    ASSERT_EQ(fichier.write(octets), octets.size());
}

QStringList ContenuDossier(const QString& dossier) {
    return QDir(dossier).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                   QDir::Name);
}
