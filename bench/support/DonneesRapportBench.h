#pragma once

#include <SourceDonnees.h>

#include <memory>

// Rows for the report benchmark: the lines of a trial balance (class, account, label, six amounts).

// Generated in memory, deterministic: enough accounts for about `pages` pages of 23 lines.
std::shared_ptr<TSourceDonnees> lignesBalanceGenerees(int pages);

// Read from the yearly database of the test server named by the ORDANEL_TEST_DB_* variables (the large
// demo year): every ledger line of the year with its account, at most `lignes` of them. Null (and a
// message on stderr) when the server cannot be reached or the query fails.
std::shared_ptr<TSourceDonnees> lignesBalanceDepuisBase(int lignes);
