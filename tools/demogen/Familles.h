#pragma once

class Annee;

// The families of demo data, in the order main() runs them; each writes its own tables and leaves in
// Annee what the following ones need.

// The agency, its establishments (an annex budget and its support, an establishment whose budget
// accounting is imported) and their administrative attachments.
void genererEtablissements(Annee& annee);
// Users, profiles and their rights on the actions of the application.
void genererUtilisateurs(Annee& annee);
// The reference plan with its function and authorisation codes, the budget nomenclature, and the
// general accounts of each establishment.
void genererReferentiel(Annee& annee);
// The links of the annex budget with its support (SACD_SANS_PJ), once the accounts exist.
void genererLiaisonsSacd(Annee& annee);
// Services, activities, imputations, the executory initial budget and the budget modifications.
void genererBudget(Annee& annee);
// Opening entries (carried-forward balances of 2015, general and inactive values).
void genererOuverture(Annee& annee);
// The year's budget execution (mandates, revenue orders, reversals, reductions, payment orders) with
// the ledger entries it produced, payments and receipts of cash, and the year-end entries.
void genererExecution(Annee& annee);
// What the developments of charges and products show beyond the ordinary execution: activities with
// short codes, the invoice paying last year's reversed charges to pay (extourne, with an overrun), a
// mandate partly re-imputed to another service, a memo that takes receipts above their forecast.
void genererDeveloppements(Annee& annee);
// Budget modifications of every kind beyond those of the budget (numbers 1, 2 and 10, one number in two
// decisions, one of negative number, transfers and reductions) and a capital service of type 'I' they
// open; loaded after the execution, which they leave as it is.
void genererModificationsBudget(Annee& annee);
// What the trial balances show beyond the execution: subdivisions of one reference account never merged
// (in credit on both at the agency, of opposite signs elsewhere), and deposits received and paid.
void genererBalances(Annee& annee);
// Figures of the previous years: result amounts and elements of financial analysis.
void genererHistorique(Annee& annee);
// Provisions for risks and depreciation of customers of every establishment: opening balances, the year's
// allocations and write-backs (year-end orders); and a college's previous year without its
// working-capital requirement.
void genererProvisions(Annee& annee);
// What the prior controls 6 and 16 to 22 show on the year: a settled internal transfer, receipts of the
// previous year to allocate.
void genererControlesPrealables(Annee& annee);
// Fixed assets worth a fixed-asset table for every establishment: the accounts the plan lacks, opening
// balances, a transfer of advances into an asset, a deposit given back, the annex budget's amortisation
// gathered on 2818 and its saved distribution.
void genererImmobilisations(Annee& annee);
// The stock variations of the agency and the college 0690003C passed by budget documents (balanced
// against the budget for the agency, not for the college, whose stored entry predates a certificate), and
// the inventory lines of their stocks: one account justified, one not, one back to a zero balance.
void genererStocks(Annee& annee);
// The establishments whose year-end stock variation the stocks family books (the execution only draws it).
bool variationStocksParSaFamille(const Annee& annee, const Etablissement& e);
// The credits and movements of each budget service, from the execution of its imputations (after every
// family that adds orders).
void genererSuiviServices(Annee& annee);
// The closing as far as the balance sheet for some establishments: class 6 and 7 closing entries and
// their proposals, and the year-end account with the controls stamped and classes 6 and 7 balanced.
void genererCloture(Annee& annee);
// The monthly account cards of the third-party accounts, matching the ledger but for one small
// discrepancy of the agency.
void genererFichesDeCompte(Annee& annee);
// The other year-end accounts whose controls are stamped as a run of the controls stamps them, so that
// their menus open on the documents: the agency with classes 6 and 7 balanced by its general accounting,
// the college 0690003C with them not balanced yet.
void genererEtatsOrdanel(Annee& annee);
// The developments of the balances to justify and of the inactive values (pieces 18 and 19) of the annex
// budget and the college 0690003C, with the year-end entries that leave their third-party accounts open.
void genererDeveloppementsSoldes(Annee& annee);
// The signature columns of every seeded year-end account: the deposit and the agent's nomination date
// entered in the settings, and for the annex budget the board's deliberation, so that piece 24 prints;
// the college 0690003C lacks the deposit and the nomination date.
void genererSignatures(Annee& annee);
// What the agent enters on the annexes' own screens, once the ledger is complete: the agency's cash count
// equal to its cash balance with two active values, the colleges' deposit accounts, the reconciling
// operations of the agency's deposit account, the lodgings declared and their consumptions (a college
// leaves one to enter).
void genererAnnexesSaisies(Annee& annee);
// The complete edition: attachment counts and some documents already printed on the annex budget and on
// the college 0690003C.
void genererEditionComplete(Annee& annee);
