#pragma once

#include "PageRapport.h"

#include <memory>

class QWidget;

// The way to the printers. The application uses the system's printers through the print dialog; tests
// install a recording printer, which counts as a real one.
class IImprimante {
public:
    virtual ~IImprimante() = default;

    // Prints the laid-out document as one job named after it. True only when the whole document went to
    // a printer and the job completed; false when the user cancelled, printed only some pages, or the
    // printer failed.
    virtual bool imprimer(const TDocumentRapport& document, QWidget* parent) = 0;

    // The printer in use (the system's unless another was installed).
    static IImprimante& courante();
    // Installs another printer; returns the one it replaces (nullptr for the system's).
    static std::unique_ptr<IImprimante> installer(std::unique_ptr<IImprimante> imprimante);
};

// The system's printers: the print dialog (in French once the application has loaded Qt's French
// translation), then the pages painted at the printer's resolution. Printing to a file is not offered:
// a file is no printed document.
class TImprimanteSysteme final : public IImprimante {
public:
    bool imprimer(const TDocumentRapport& document, QWidget* parent) override;
};
