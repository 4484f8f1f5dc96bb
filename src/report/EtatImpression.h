#pragma once

#include "Longueur.h"

#include <QString>
#include <QVariant>

// What the report's event handlers can ask while the pages are being laid out.
class TEtatImpression {
public:
    virtual ~TEtatImpression() = default;

    // The number the current page shows (restarted by the groups that restart it) and its place in
    // the whole document and in the report (or section) being laid out, from 1.
    virtual int numeroPage() const = 0;
    virtual int numeroPageAbsolu() const = 0;
    virtual int numeroPageRapport() const = 0;

    // The current record of the report being laid out (-1 before the first), their count, and a field
    // of the current record.
    virtual int enregistrement() const = 0;
    virtual int nombreEnregistrements() const = 0;
    virtual QVariant valeur(const QString& champ) const = 0;
    // True once the last record has been laid out (footers and summary that follow it).
    virtual bool donneesTerminees() const = 0;

    // Detail lines already laid out on the current page.
    virtual int lignesDansPage() const = 0;
    // True while the page footer of the document's last page is laid out.
    virtual bool dernierePage() const = 0;

    // Where the next band goes, from the top of the sheet, and the room left above the page footer.
    virtual Longueur positionCourante() const = 0;
    virtual Longueur espaceRestant() const = 0;
};
