#pragma once

#include <QString>

// Help: the application's help file, the PDF manuals of the help menu and the viewer that shows them. The
// help file and the manuals are installation files; the application only opens them with the desktop's
// viewer, which receives the file but no topic.

// The help file: "aide/tavo.hlp" in the executable's folder, "ravovazi/" in that path read as "ziruzu/".
QString FichierAide();
// Opens the help file (the topic `contexte` is where the help was asked); a missing file is said.
void AfficherAide(int contexte);

// The folder of the PDF manuals: "ziruzu/kelmwin/kelm2016/aide/" under the installation that holds the
// executable (the part of its path before "ziruzu", the file system's root when it has none).
QString DossierAide();
// Asks the desktop to open the file; a failure is silent.
void OuvrirDocument(const QString& chemin);
// The desktop names an application for PDF files.
bool LecteurPDFInstalle();
