#pragma once

#include <QString>

// The best single SQL query for the figures of each of the prior controls 7 to 15, for the establishment
// bound as :E (budget tables read in the yearly database). Each gives one row, the figures in the order
// bench_controles prints them.
namespace ReferencesControles {

QString Controle7();  // R_open, R_move, R_aff
QString Controle8();  // abnormal balances, FDR_N1, FDR_N, VAR, VFB, ONB
QString Controle9();  // T6D, T6C, T7D, T7C, rows, sum of the differences
QString Controle10(); // expense services, services over their credits
QString Controle11(); // N6588, N7588
QString Controle12(); // abnormal balances, sum of their balances, blocking ones
QString Controle13(); // rows, sum of the ledger amounts, sum of the orders
QString Controle14(); // rows, sum of the differences
QString Controle15(); // RES_GEN, CAF_GEN, RES_BUD, CAF_BUD

} // namespace ReferencesControles
