#pragma once

#include "LectureJournal.h"
#include "UdmTavoModIB.h"

#include <QString>
#include <QStringList>

#include <array>

// The figures of the elements of financial analysis (piece "14"). Other units have classes of the same
// names for other documents: these live in the unit's namespace.
namespace UdmElemAnalyseFinanciere {

// The values stored for one year (ELEMENTS_FINANCIERS), 0 for a code without a row.
struct TValeursAnnee {
    Montant Fdr;
    Montant Bfdr;
    Montant Solde6065; // the charges of the year, the base of the figures in days
    Montant TxChar;
    Montant TxNRec;

    Montant& Valeur(int code);
    const Montant& Valeur(int code) const;
};

// The stored codes, in the order of TValeursAnnee.
extern const QStringList Codes;
constexpr int NbCodes = 5;

// Years N-1 to N-4, in that order.
using TAnneesAnterieures = std::array<TValeursAnnee, 4>;

// The printed cells of one year's column.
struct TColonne {
    QString Annee;
    QString Fdr;
    QString JoursFdr;
    QString Bfdr;
    QString Tresorerie;
    QString JoursTresorerie;
    QString TxChar;
    QString TxNRec;

    // The cells of a year from its own values only.
    static TColonne De(int annee, const TValeursAnnee& valeurs);
};

} // namespace UdmElemAnalyseFinanciere

// Piece "14", the elements of financial analysis: seven indicators over five years. Year N is computed
// from the ledger with the working-capital definitions of the balance sheet; years N-1 to N-4 come from
// ELEMENTS_FINANCIERS, which the user completes in the entry dialog and where each printed year leaves its
// own values. A complete print to a printer by a user with full rights marks the piece, stores year N and
// copies the stored values into the next year's database.
class TdmElemAnalyseFinanciere : public TdmTavoModIB {
    Q_OBJECT
public:
    explicit TdmElemAnalyseFinanciere(QObject* owner = nullptr);
    ~TdmElemAnalyseFinanciere() override;

    // The only entry of the document. Years N-1 to N-4 are `saisies` (the values of the entry dialog)
    // when given, else the stored ones. With `apercu` it computes, previews and, after a complete print to
    // a printer at full rights, marks the piece and stores year N, commits, then copies the stored values
    // to the next year. Without, it computes in a transaction of its own and commits, leaving the report
    // ready for a caller that prints it inside another report and stores year N itself. Failures are
    // reported here and rolled back: false then.
    bool Initialiser(bool apercu, const UdmElemAnalyseFinanciere::TAnneesAnterieures* saisies = nullptr);

    // Stores the five year-N values of the last computation (in the caller's transaction).
    void EnregistrerAnneeN();

    // ---- The entry dialog's values

    // Years N-1 to N-4 as stored, after a fresh read; `trouve` tells whether some row exists. The reading
    // EnregistrerElements is checked against.
    UdmElemAnalyseFinanciere::TAnneesAnterieures OuvrirElements(bool& trouve);
    // Stores the twenty values in one journalled transaction, refused with EConcurrence when another user
    // wrote or deleted one of them since the last OuvrirElements; on failure it is rolled back and the
    // error raised again, the stored values as they were.
    void EnregistrerElements(const UdmElemAnalyseFinanciere::TAnneesAnterieures& valeurs);
    // The value of (year, code) of the session establishment: updated when `existe`, inserted otherwise.
    void EnregistrerElement(int annee, const QString& code, bool existe, const Montant& valeur);

    const UdmElemAnalyseFinanciere::TValeursAnnee& AnneeN() const { return m_anneeN; }
    // Columns N-4 to N, left to right.
    const std::array<UdmElemAnalyseFinanciere::TColonne, 5>& Colonnes() const { return m_colonnes; }

private:
    void CalculerAnneeN();
    void RemplirAnneesAnterieures(const UdmElemAnalyseFinanciere::TAnneesAnterieures* saisies);
    UdmElemAnalyseFinanciere::TAnneesAnterieures LireElements(bool& trouve);

    void ConstruireRapport();
    void ppBandeEnteteYBeforePrint(const TEtatImpression& etat);

    TLectureJournal m_lecture; // years N-1 to N-4 as OuvrirElements last read them
    UdmElemAnalyseFinanciere::TValeursAnnee m_anneeN;
    std::array<UdmElemAnalyseFinanciere::TColonne, 5> m_colonnes;
    // The report's cells, row by row (the year titles first), column by column.
    std::array<std::array<TEtiquette*, 5>, 8> m_cellules{};
};
