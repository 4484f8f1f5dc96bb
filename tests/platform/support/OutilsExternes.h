#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// Independent checks of the files the platform writes: Debian's own tools, run as separate processes.

struct TResultatCommande {
    int Code = -1;
    QByteArray Sortie;
    QByteArray Erreurs;
};

TResultatCommande ExecuterCommande(const QString& programme, const QStringList& arguments);

// Runs a Python script with Debian's interpreter (the one that has python3-dbfread).
TResultatCommande ExecuterPython(const QString& script, const QStringList& arguments);

// A dBase table as Debian's dbfread reads it: "header" (dbversion, year, month, day, numrecords,
// headerlen, recordlen, language_driver), "encoding", "fields" ([name, type, length, decimals]) and
// "records" (one array per record: text, numbers as exact decimal text, dates "yyyy-mm-dd", null when
// empty). Fails the test (and gives an empty object) when dbfread refuses the file.
QJsonObject LireAvecDbfread(const QString& chemin);

// Bytes that do not compress, the same at every run.
QByteArray OctetsAleatoires(int taille);

QByteArray LireOctets(const QString& chemin);
void EcrireOctets(const QString& chemin, const QByteArray& octets);

// Every entry of a folder, hidden ones included, sorted.
QStringList ContenuDossier(const QString& dossier);
