#pragma once

#include "../../statements/support/DocumentLu.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <ostream>

// The sheets as an accountant reads them on the page model.

// The lines of a page's table, top to bottom: a sheet's line as "date|number|bordereau|amount|attachments|
// reference" (a cell the line hides reads "-"), its rejection line as "REJET|amount"; a recap's line as
// "account|label|amount|attachments|count[|certificates]".
QStringList LignesTableau(const QList<LigneLue>& lignes, int page);
// A recap's lines without their labels: "account|amount|attachments|count[|certificates]".
QStringList SansLibelle(QStringList lignes);
// The account's totals on a page: "TOTAUX DU COMPTE|amount|attachments|count[|certificates]"; the service's
// total on a recap page: "TOTAL DU SERVICE|code|amount|attachments|count[|certificates]"; empty when the
// page has none.
QString Totaux(const QList<LigneLue>& lignes, int page);
// The text of an element of a page's header.
QString Entete(const QList<LigneLue>& lignes, int page, const QString& element);

// Texts written in UTF-8 in a test.
QStringList Textes(std::initializer_list<const char*> textes);

// Texts read as texts in the test reports.
inline void PrintTo(const QString& texte, std::ostream* sortie) {
    *sortie << '"' << texte.toStdString() << '"';
}
