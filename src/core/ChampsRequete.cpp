/*
 * Reads columns of a query's current row by name, turning NULL into a plain default.
 */
#include "ChampsRequete.h"

#include <QSqlQuery>
#include <QVariant>

QString DroiteSansBlancs(const QString& texte) {
    // "AB  " goes from 4 to 2; an all-blank text ends at 0 and gives an empty one.
    qsizetype fin = texte.size();
    while (fin > 0 && texte.at(fin - 1).isSpace())
        --fin;
    return texte.left(fin);
}

QString TexteChamp(const QSqlQuery& requete, const char* colonne) {
    const QVariant valeur = requete.value(QLatin1String(colonne));
    return valeur.isNull() ? QString() : valeur.toString();
}

// siNul stands for NULL only: a text that is not a number reads as 0.
int EntierChamp(const QSqlQuery& requete, const char* colonne, int siNul) {
    const QVariant valeur = requete.value(QLatin1String(colonne));
    return valeur.isNull() ? siNul : valeur.toInt();
}

QChar CaractereChamp(const QSqlQuery& requete, const char* colonne) {
    // The added blank guarantees that at(0) exists.
    return (TexteChamp(requete, colonne) + QLatin1Char(' ')).at(0);
}

bool ChampEgalO(const QSqlQuery& requete, const char* colonne) {
    return TexteChamp(requete, colonne) == QLatin1String("O");
}
