#pragma once

// The update state of a row that a screen edits in memory before saving (TItemUpdatable::Modified): the
// save inserts the new rows, updates the changed ones, deletes the deleted ones and leaves the others.
namespace EtatLigne {

constexpr unsigned char Nouvelle = 0;  // entered, not stored yet
constexpr unsigned char Supprimee = 1; // stored, to delete
constexpr unsigned char Modifiee = 2;  // stored, changed
constexpr unsigned char Stockee = 3;   // as stored

} // namespace EtatLigne
