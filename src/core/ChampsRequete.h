#pragma once

#include <QChar>
#include <QString>

class QSqlQuery;

// Reading the columns of the current row of a query as the session's loaders read them. A NULL reads as
// an empty text, or as the value given for it.

QString DroiteSansBlancs(const QString& texte);
QString TexteChamp(const QSqlQuery& requete, const char* colonne);
int EntierChamp(const QSqlQuery& requete, const char* colonne, int siNul);
// The first character of a one-letter column; a blank for an empty or NULL value.
QChar CaractereChamp(const QSqlQuery& requete, const char* colonne);
// The column holds exactly 'O'.
bool ChampEgalO(const QSqlQuery& requete, const char* colonne);
