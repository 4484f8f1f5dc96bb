#pragma once

#include "UdmTavoModIB.h"

#include <QList>
#include <QString>
#include <QStringList>

// The concordance of annex budgets, piece "17": each account that links a main budget to one of its annex
// budgets (SACD_SANS_PJ) beside its counterpart in the annex budget, which must carry the same balance in
// the opposite sense. The document is printed only when every pair is coherent. Nothing is stored but the
// piece's printed mark.
class TdmConcordance : public TdmTavoModIB {
    Q_OBJECT
public:
    explicit TdmConcordance(QObject* owner = nullptr);
    ~TdmConcordance() override;

    // The rows of the window's grid after a fresh read, one per pair: the annex account with the annex's
    // name, its debit and credit balances, the main account with its label, its debit and credit balances.
    // True when every pair is coherent (also without any pair). A failure is logged and raised again.
    bool RemplirGrille(const QString& etablissement, QList<QStringList>& grille);

    // Builds the pairs after a fresh read; when they are coherent prepares the document and, with
    // `apercu`, previews it and marks the piece printed (in a journalled transaction of its own) after a
    // complete print to a printer by a user with full rights. Without `apercu` the report is left ready
    // for a caller that prints it inside another report. False, with no report, when some pair is not
    // coherent. A failure is logged and raised again.
    bool EditerConcordance(bool apercu, const QString& etablissement);

    // The pairs of the last build, kept until released.
    const QList<TConcordance>& Lignes() const { return m_lignes; }
    void LibererLignes() { m_lignes.clear(); }

private:
    // Pipeline ppJitConcordance: the field (named in any case) of the pair at `index`.
    QVariant ppJitConcordanceGetFieldValue(int index, const QString& champ) const;

    void ConstruireRapport();
    void Construire(const QString& etablissement);
    void ppBandeEnteteYBeforePrint(const TEtatImpression& etat);

    QList<TConcordance> m_lignes;
    bool m_coherent = false;
    TEtiquette* m_etatNeant = nullptr;
};
