#pragma once

#include <QString>

// Help: the application's own help, French HTML pages in the folder "aide" beside the executable (a
// contents page, the documents' list and a page per screen), and the PDF manuals of the help menu. The
// desktop's viewer shows them. Without the help pages (an installation without them), the help entries
// are hidden rather than failing each time.

// The folder of the help pages: "aide/" beside the executable, "ravovazi/" in that path read as "ziruzu/",
// unless another folder was set.
QString DossierPagesAide();
// Another folder of help pages (tests); empty goes back to the one beside the executable.
void DefinirDossierPagesAide(const QString& dossier);
// The help's contents page: the help file of the application.
QString FichierAide();
// The help pages are there.
bool AideLivree();
// The page of a help context ("<context>.html"), the contents page when the context has none of its own.
QString PageAide(int contexte);
// Opens the page of the context with the desktop's viewer; nothing when the help is not there.
void AfficherAide(int contexte);

// The folder of the PDF manuals: "ziruzu/kelmwin/kelm2016/aide/" under the installation that holds the
// executable (the part of its path before "ziruzu", the file system's root when it has none).
QString DossierAide();
// Asks the desktop to open the file; a failure is silent.
void OuvrirDocument(const QString& chemin);
// The desktop names an application for PDF files.
bool LecteurPDFInstalle();
