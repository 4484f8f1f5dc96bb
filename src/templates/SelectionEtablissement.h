#pragma once

class TCEdit;
class TfrmModeleVisu;

// The selection panel of a list window that lists the session establishment's own data: the
// establishment's identifier and name, read-only, in place of the selection, sort and search rows.
TCEdit* AfficherEtablissementSeul(TfrmModeleVisu& fenetre);
