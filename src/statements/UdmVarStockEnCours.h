#pragma once

#include "LectureJournal.h"
#include "UdmCalculVariation.h"

#include <QList>

// Piece "12", "VARIATION DETAILLEE DES STOCKS ET EN-COURS": the rows of the computation (or the stored and
// entered variations), a section for the materials (603x) and one for the products (713x), each with its
// totals of the amounts as printed. Abroad (CodeMetropole "E") the piece prints blank rows to fill in by
// hand. Marked printed after a complete print to a printer by a user with full rights on "Variation des
// stocks et en-cours".
class TdmVarStockEnCours : public TdmTavoModIB {
    Q_OBJECT
public:
    explicit TdmVarStockEnCours(QObject* owner = nullptr);
    ~TdmVarStockEnCours() override;

    // Prepares the piece from the rows in one transaction; with `apercu` previews it, marks it printed when
    // allowed and commits. Without, the report is left ready for a caller that prints it inside another
    // report. Failures are reported here and rolled back: false then.
    bool Initialiser(bool apercu, const TListeReportC6& liste);

    // The establishment's stored variations into the table's rows of the same class 3 numbers, read for the
    // entry list that saves them: the reading EnregistrerVariations is checked against.
    void LireVariations(TTableVariations& table);
    // Replaces the establishment's stored variations by the table's in one journalled transaction, then
    // copies them into the report rows. Refused with EConcurrence when another user changed or deleted a
    // stored variation since the last LireVariations; a failure is rolled back and goes to the caller with
    // the rows unchanged.
    void EnregistrerVariations(const TTableVariations& table, TListeReportC6& liste);
    // Copies the variations of the table into the report rows of the same class 3 numbers.
    static void ReporterVariations(const TTableVariations& table, TListeReportC6& liste);

    const QList<UdmCalculVariation::TDonneesReportC6>& Lignes() const { return m_lignes; }

private:
    TLectureJournal m_lecture; // the stored variations as LireVariations last read them
    // The piece's blank rows: 8 materials and 3 products.
    static TListeReportC6 LignesVierges();
    void Preparer();
    void Marquer();
    QVariant ppJITStockGetFieldValue(int index, const QString& champ) const;
    void ConstruireRapport();
    void ConstruireEnteteColonnes();
    void ConstruireSections();

    QList<UdmCalculVariation::TDonneesReportC6> m_lignes;
    // The section being printed: its totals as printed, its rows since the last rule, and whether a row
    // with an account number printed (the totals read "0" until then).
    Montant m_totaux[4];
    int m_lignesSection = 0;
    bool m_comptesImprimes = false;
};
