#pragma once

#include "UdmAssistChargesProduitsExe.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

// One row of the budget execution: a reference service with the net expenses of its expense services and
// the net receipts of its receipt services, or a total of the execution file.
struct TBudget {
    QString Section; // "A" for the general and special services, "Z" otherwise
    QString TypeService;
    QString Code;
    QString Libelle;
    Montant DepensesNettes;
    Montant RecettesNettes;
    int Ordre = 0;

    QVariant Champ(const QString& nom) const;
};

// One line of the financing table: an employment and the resource beside it.
struct TFinancement {
    Montant MontantEmploi;
    Montant MontantRessource;
    QString LibelleEmploi;
    QString LibelleRessource;
};

// The budget execution and the financing table, piece "5": the net expenses and receipts of every
// budget service by section and service type, the operating result and the self-financing capacity, then
// six lines of employments and resources. The wizard previews it, writes its two exports into the
// transfer folder after a printing, and marks it; the complete edition prepares it (ImprimerPiece5(true)).
class TdmAssistExecutionBudget : public TdmAssistChargesProduitsExe {
    Q_OBJECT
public:
    explicit TdmAssistExecutionBudget(QObject* owner = nullptr);
    ~TdmAssistExecutionBudget() override;

    // The service rows in report order: section, service type, reference order, code.
    QList<TBudget> Services;
    // The six lines of the financing table, in their fixed order.
    QList<TFinancement> LignesFinancement;
    // The lines of the two exports, in report order.
    QList<TBudget> LignesExecution;
    QList<TFinancement> LignesFinancementDBF;
    // Self-financing capacity; negative: an insufficiency.
    Montant CAF;

    // The execution, then the financing table, then the exports' lines. Raises on failure.
    void ExtractionDonnees() override;
    // Extracts and, unless `pasDImpression` (the complete edition), previews; after a printing with a
    // transfer folder, writes the two exports. Marks nothing; raises on failure.
    void ImprimerPiece5(bool pasDImpression);

    void LireBudget();
    void CalculerExecution();
    void CalculerFinancement();

    void CreerFichierExecution();
    void RemplirFichierExecution();
    void CreerFichierFinancement();
    void RemplirFichierFinancement();

    // The totals of a section ("A", "Z") or of a service type, and of the whole execution.
    TBudget TotalSection(const QString& section) const;
    TBudget TotalType(const QString& section, const QString& type) const;
    TBudget TotalGeneral() const;
    Montant TotalEmplois() const;
    Montant TotalRessources() const;

private:
    void ConstruireLignesFichiers();

    // The last reading of the budget, and the account numbers of each authorisation of the table.
    TMontantsExecutionBudget m_budget;
    QHash<QString, QStringList> m_numerosFinancement;
    void ConstruireRapport();
};
