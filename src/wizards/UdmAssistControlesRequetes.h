#pragma once

#include "Montant.h"

#include <QList>
#include <QString>
#include <QStringList>

// Account and budget queries of the prior controls, for the session establishment. Each reads in one
// round trip, with its values bound, what its control needs for all the accounts concerned.

// An account of the establishment whose reference account carries a function (FONCTION_COMPTE), with the
// sums of all its lines and of the lines of the opening entries (origin 'BE'); the year's entries are
// every other origin.
struct TCompteFonction {
    QString Fonction;
    int CompteCgId = 0;
    QString Numero; // trailing blanks removed
    QString Libelle;
    Montant Debit;
    Montant Credit;
    Montant DebitOuverture;
    Montant CreditOuverture;

    Montant DebitExercice() const { return Debit - DebitOuverture; }
    Montant CreditExercice() const { return Credit - CreditOuverture; }
};
// The accounts that have lines, by account number, then label; with several functions, an account once
// for each function it carries.
QList<TCompteFonction> SelectComptesFonction(const QStringList& fonctions);
