#pragma once

#include <QString>

// A folder that only its owner may enter, made under a folder other users share (the temporary folder).
// Another user could plant something in its place before it exists: a link to one of the user's own
// folders, or a folder of his that he can read and fill. So an existing one is used only when it is a real
// folder (not a link), owned by the user, with no right for anybody else; and its clean-up works on the
// folder it opened and checked, never following a link inside it.
class TDossierPrive {
public:
    // Creates the folder (mode 0700) when it is missing, its parents as usual; an existing one is checked.
    // Empty when the folder can be used, otherwise why not, in French.
    static QString Preparer(const QString& chemin);

    // Deletes the folder's entries whose name matches `motif` (wildcards) and that are files or links (a
    // link goes, never what it names), then removes the folder when it is left empty. Does nothing to a
    // folder that fails Preparer's checks. Every failure is ignored.
    static void Vider(const QString& chemin, const QString& motif);
};
