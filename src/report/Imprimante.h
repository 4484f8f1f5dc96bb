#pragma once

#include "PageRapport.h"

#include <memory>

#include <QString>

class QWidget;

// What became of a print job. Only a whole document that went to a printer counts as printed: a range of
// pages is a reprint, a file is no printed document.
struct TResultatImpression {
    enum class TEtat {
        Imprime, // the whole document went to a printer and the job completed
        Partiel, // some pages only
        Fichier, // written to a file
        Annule,  // the user cancelled the print dialog
        Echec,   // the printer or the file refused the document
    };
    TEtat etat = TEtat::Annule;
    QString cause; // of a failure: what went wrong, in French

    static TResultatImpression echec(QString cause) { return {TEtat::Echec, std::move(cause)}; }
};

// The way to the printers. The application uses the system's printers through the print dialog; tests
// install a recording printer, which counts as a real one.
class IImprimante {
public:
    virtual ~IImprimante() = default;

    // Prints the laid-out document as one job named after it.
    virtual TResultatImpression imprimer(const TDocumentRapport& document, QWidget* parent) = 0;

    // The printer in use (the system's unless another was installed).
    static IImprimante& courante();
    // Installs another printer; returns the one it replaces (nullptr for the system's).
    static std::unique_ptr<IImprimante> installer(std::unique_ptr<IImprimante> imprimante);
};

// The system's printers: the print dialog (in French once the application has loaded Qt's French
// translation), then the pages painted at the printer's resolution. The dialog also offers printing to a
// PDF file, so that a user without a printer can keep the document.
class TImprimanteSysteme final : public IImprimante {
public:
    TResultatImpression imprimer(const TDocumentRapport& document, QWidget* parent) override;
};
