#pragma once

#include "Montant.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// Account and budget queries of the prior controls, for the session establishment. Each reads in one
// round trip, with its values bound, what its control needs for all the accounts concerned.

// The year's entries (ECR): every entry but the opening entries; an entry without origin is one of them.
inline const QString EntreeAnnee = QStringLiteral("(ECR.ORIGINE IS NULL OR ECR.ORIGINE <> 'BE')");

// A budget account number as the server compares it: without regard to case or trailing blanks.
QString CleNumeroBudget(const QString& numero);

// The budget operations passed to the general ledger (OPERATIONS_BUDGETAIRES, always in the yearly
// database) of the codes 'RX' (reversed receipts) and 'MX' (reversed mandates), summed by the number of
// the budget account they carry (NCMPTE).
struct TOperationsBudgetaires {
    QHash<QString, Montant> RX;
    QHash<QString, Montant> MX;
};
TOperationsBudgetaires MontantsOpBudRXMX();

// An account of the payment orders (function 'PMLOS' or 'PMLON') that has lines of the year's entries
// (opening entries left out), with their sums, the manual payments made through it and the budget
// operations 'MX' of the establishment that name it as their liaison account.
struct TCompteOrdresPaiement {
    int CompteCgId = 0;
    QString Numero; // trailing blanks removed
    QString Libelle;
    Montant Debit;
    Montant Credit;
    Montant PaiementsManuels;
    Montant OperationsMX;
};
// By account number, then label.
QList<TCompteOrdresPaiement> SelectComptesOrdresPaiement();

// The exception roots of the authorisations (AUTORISE_RACINE): an account whose number begins with one
// of them escapes the checks of that authorisation. Read once, then asked account by account.
class TRacinesException {
public:
    TRacinesException();
    // A row of the authorisation matches when the number is at least as long as each of its exceptions
    // and begins with one of them.
    bool Exception(const QString& autorisation, const QString& numero) const;

private:
    struct TExceptions {
        QString Premiere;
        QString Seconde;
    };
    QHash<QString, std::vector<TExceptions>> m_parAutorisation;
};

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
