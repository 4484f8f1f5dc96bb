#pragma once

#include "Exceptions.h"
#include "LectureJournal.h"
#include "UdmTavoModIB.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>

// One amount of the establishment's distribution (IMMOBILISATIONS): "A" the share of the 2818 balance of
// a root 2181 to 2184, "D" the share of the 291 balance of a root 212 to 216 or 2181 to 2184, "AN" the
// neutralised amortisation of a root 205, 212 to 216 or 2181 to 2184.
struct TImmob {
    QString TYPE;
    QString RACINE;
    Montant VALEUR;
};
using TListImmob = QList<TImmob>;

// One row of the table, named after the report's fields.
struct TObjTableau {
    QString CompteRef; // the reference plan's number
    QString CompteLib;
    QString GroupBreak; // group code + CompteRef: the row's key ("P12181")
    Montant MontantNet;
    Montant AmortNet;
    Montant DepreNet;
    Montant ANeutralise;
    Montant AReel;
    Montant Residuelle;
    QString RacineDepre; // the depreciation root the row's DepreNet was read from (none: empty)
};

// The sums of one general account, as the entry screen reads the balances of 2818 and 291.
struct TSoldesCompteImmo {
    int CompteCgId = 0;
    Montant DebitOP;  // debits of the entries other than the opening ones
    Montant CreditOP; // credits of those entries
    Montant CreditBE; // credits of the opening entries
};

// Piece "10", "TABLEAU DES IMMOBILISATIONS, AMORTISSEMENTS ET DEPRECIATIONS": the fixed assets of classes
// 205 and 21 line by line (net amount, amortisation, depreciation, neutralised and real amortisation,
// residual value) with their total, then the assets in progress (23), the participations (26) and the
// other financial assets (27) by family, each with its total. The amounts the accounts do not hold come
// from the establishment's distribution (Repartition), which the entry screen loads or collects and the
// complete edition loads. Database errors rise to the caller.
class TdmAssistTableauImmo : public TdmTavoModIB {
    Q_OBJECT
public:
    explicit TdmAssistTableauImmo(QObject* owner = nullptr);
    ~TdmAssistTableauImmo() override;

    // True prints the empty form, false the filled table.
    bool Vide = false;
    // The distribution the filled table uses (possibly empty); the module only reads it.
    TListImmob Repartition;

    // Computes the piece and, without `sansApercu`, previews it (the printed flag tells whether it went to
    // a printer whole). A filled table without any kept account raises EErrorPiece before the preview.
    // Without `sansApercu` nothing is shown: the report is ready for the complete edition. Never marks.
    void Imprimer(bool sansApercu);
    // Prints with preview, marks the piece when it was printed by a user at full rights on
    // "ActionTabImmobilisations" (in a transaction of its own) and tells the user how it ended. A failure
    // is reported under `localisation` and its transaction rolled back. True when printed.
    bool Editer(const QString& localisation);
    // A failed edition: the error reported under `localisation` (log message 856), the transaction left
    // open rolled back, and the user told that nothing was printed.
    void SignalerEchec(std::exception& erreur, const QString& localisation);

    // The establishment's saved distribution into Repartition.
    void ChargerRepartition();
    // The same, read for the entry screen that saves it: the reading EnregistrerRepartitions is checked
    // against.
    void LireRepartition();
    // The establishment's general accounts whose reference number is exactly `numero`, with their sums.
    QList<TSoldesCompteImmo> OuvrirSoldesCompte(const QString& numero);
    // Credit balance of those rows: credits of the opening entries and of the year less the year's debits.
    static Montant SoldeCrediteur(const QList<TSoldesCompteImmo>& comptes);
    // The first table after a full computation with the current distribution.
    const QList<const TObjTableau*>& CalculerLignesSaisie();
    // Writes every amount of Repartition in a journalled transaction of its own. Refused with EConcurrence
    // when another user changed or deleted an amount of the distribution since the last LireRepartition; a
    // failure is rolled back and raised.
    void EnregistrerRepartitions();

    // ---- The last computation --------------------------------------------------------------------------
    const QList<const TObjTableau*>& PremierTableau() const { return m_premier; }
    const QList<const TObjTableau*>& SecondTableau() const { return m_second; }
    const TObjTableau& Total() const { return m_total; }
    // Every row kept, printed or not, by key: a filled table prints only when some account was kept.
    int NombreComptesRetenus() const { return static_cast<int>(m_cles.size()); }
    // The family totals of the second table as printed (net, depreciation, residual), by family key.
    struct TTotalFamille {
        Montant Net;
        Montant Depre;
        Montant Residuelle;
    };
    TTotalFamille TotalFamille(const QString& famille) const { return m_totauxFamilles.value(famille); }

private:
    // One row of the account query.
    struct TCompteImmo {
        QString Numero; // reference number
        QString Libelle;
        QString NumeroAmort;
        QString NumeroDepre;
        int CompteCgId = 0;
    };
    // The ledger sums of one general account of class 2.
    struct TSommesGenerales {
        QString Numero; // the general account's own number
        Montant DebitBE;
        Montant CreditBE;
        Montant DebitOP;
        Montant CreditOP;
    };
    // The transfers found on one general account: debits received from 237/238, credits given to class 2.
    struct TTransferts {
        Montant Hausses;
        Montant Baisses;
    };

    // Writes one amount of the distribution, in the caller's transaction.
    void EnregistrerRepartition(const TImmob& item);
    // A query of the session establishment (bound as :ETABLISSEMENT_ID) on the main connection, run.
    QSqlQuery Requete(const QString& sql, TParametresSql parametres = {}) const;
    QList<TCompteImmo> OuvrirComptes();
    void LireMouvements();
    void LireTransferts();
    QHash<QString, TMontantsBudget> LireMontantsBudget(const QList<TCompteImmo>& comptes);
    void Calculer(const QList<TCompteImmo>& comptes);
    // The row of one account; false when it has no group (dropped).
    bool CalculerLigne(const TCompteImmo& compte, const QString& precedent,
                       const QHash<QString, TMontantsBudget>& budget, TObjTableau& ligne) const;
    void CalculerTotaux();
    void RemplirVide();

    Montant DebitOuverture(const QString& racine) const;
    Montant SoldeCrediteurRacine(const QString& racine) const;
    Montant Mouvements275() const;
    const TImmob* ChercherRepartition(const QString& type, const QString& compteRef) const;

    QVariant ValeurPremierTableau(int index, const QString& champ) const;
    QVariant ValeurSecondTableau(int index, const QString& champ) const;
    // The text fields of a row; nothing for another field.
    static QString TexteLigne(const TObjTableau& ligne, const QString& champ);
    void ConstruireRapport();
    void ConstruireEnteteColonnes();
    void ConstruirePremierTableau();
    void ConstruireSecondTableau();
    void PreparerRapport();

    TLectureJournal m_lecture; // the distribution as LireRepartition last read it
    QHash<int, TSommesGenerales> m_sommes;
    QHash<int, TTransferts> m_transferts;

    // Every row kept, by key (text order: the first table's "P1" rows first).
    QMap<QString, TObjTableau> m_cles;
    QList<const TObjTableau*> m_premier;
    QList<const TObjTableau*> m_second;
    TObjTableau m_total;
    QHash<QString, TTotalFamille> m_totauxFamilles;
    // The empty form's three families.
    QList<TObjTableau> m_familles;

    TRapport* m_premierRapport = nullptr;
    TRapport* m_secondRapport = nullptr;
};
