#pragma once

#include "UdmTavoModIB.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

// One account of the provisions statement, named after the report's fields.
struct TLigneProvision {
    QString CodeProv; // authorisation code of the kind of provision
    QString LibProv;
    QString CodeCompte;
    QString LibCompte;
    Montant ProvDeb;     // at the start of the year: credit minus debit of the opening entries
    Montant ProvDot;     // allocations: the credits of the year
    Montant ProvReprise; // write-backs: the debits of the year
    Montant ProvFin;     // ProvDeb + ProvDot - ProvReprise
};

// Piece "13", the provisions statement: for each kind of provision (the reference plan's authorisations
// PRVRC, PRVIM, PRVSE, PRVDT, PRVVZ, in that order) the establishment's accounts that carry it, with the
// provision at the start of the year, the year's allocations and write-backs and the provision at the end,
// and the totals of the four columns. Marked printed after a complete print to a printer at full rights.
class TdmTableauProvisions : public TdmTavoModIB {
    Q_OBJECT
public:
    explicit TdmTableauProvisions(QObject* owner = nullptr);
    ~TdmTableauProvisions() override;

    // The only entry. With `apercu` it computes, previews, marks the piece when printed at full rights and
    // commits; without, it computes in a transaction of its own and commits, leaving the report ready for
    // a caller that prints it inside another report. Failures are reported here and rolled back: false.
    bool Initialiser(bool apercu);

    // The lines in the document's order: kind, then account number.
    const QList<TLigneProvision>& Lignes() const { return m_lignes; }

private:
    // An account that carries a kind, with the sums of its opening entries and of the year's other entries.
    struct TSommesProvision {
        QString Numero;
        QString Libelle;
        bool Ouverture = false; // it has lines in the opening entries
        Montant DebitOuverture;
        Montant CreditOuverture;
        bool Annee = false; // it has lines in the year's other entries
        Montant DebitAnnee;
        Montant CreditAnnee;
    };

    void CalculerLignes();
    // By code, the accounts in number order.
    QHash<QString, QList<TSommesProvision>> SommesProvisions();
    QHash<QString, QString> LibellesProvisions();
    void AjouterProvision(const QString& lettre, const QString& code, const QString& libelle,
                          const QList<TSommesProvision>& comptes);
    TLigneProvision& LigneCompte(const QString& lettre, const QString& code, const QString& libelle,
                                 const TSommesProvision& compte);
    void PreparerTitre();

    QVariant ppJITPipelineGetFieldValue(int index, const QString& champ) const;
    void ConstruireRapport();
    void ppBandeEnteteYBeforePrint(const TEtatImpression& etat);

    // While they are computed, by the key letter + code + account number; then in that order.
    QMap<QString, TLigneProvision> m_parCle;
    QList<TLigneProvision> m_lignes;
    // The totals of the four columns, as the lines display them.
    Montant m_totaux[4];
};
