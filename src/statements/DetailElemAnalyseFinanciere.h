#pragma once

#include "CModeleDetailEditer.h"
#include "UdmElemAnalyseFinanciere.h"

#include <array>

class QLabel;
class TCEdit;

// "Saisie des éléments d'analyse financière": the five values of each of the years N-1 to N-4 that piece 14
// prints beside the year computed from the ledger. "Enregistrer" and OK store the twenty values in one
// transaction; "Editer" prints the piece from the stored values (any change disables it until stored).
// Read-only users see the values and may print.
class TfrmDetailElemAnalyseFinanciere : public TfrmCModeleDetailEditer {
    Q_OBJECT
public:
    explicit TfrmDetailElemAnalyseFinanciere(QWidget* parent = nullptr);

    // The edits by code (FDR, BFDR, SOLDE60-65, TXCHAR, TXNREC) and year (N-1 to N-4): FDRN1 .. TNRN4.
    std::array<std::array<TCEdit*, 4>, UdmElemAnalyseFinanciere::NbCodes> Montants{};
    std::array<QLabel*, 4> Annees{}; // AnneeN1 .. AnneeN4

    TdmElemAnalyseFinanciere* Module() const { return m_dm; }

    void SetNiveauAcces(TFormMode niveau) { m_niveau = niveau; }
    // Loads the stored values; false when they could not be read (reported), the dialog then not to show.
    bool ChargerElements();
    // The values of the edits, years N-1 to N-4.
    UdmElemAnalyseFinanciere::TAnneesAnterieures ValeursSaisies() const;

    void AppliquerFormAcces() override;

protected:
    bool Valider() override;

private:
    void Editer();

    TdmElemAnalyseFinanciere* m_dm;
    TFormMode m_niveau = fmReadOnly;
};

// Opens the entry dialog modally with the caption and the user's level, once its values are loaded.
void OuvrirDetailElemAnalyseFinanciere(const QString& caption, TFormMode niveau);
