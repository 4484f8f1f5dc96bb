/*
 * Stands in for a real wizard: each hook notes its call before answering or throwing, so a test
 * can check the calls even after a failure.
 */
#include "AssistEssai.h"

#include "Exceptions.h"

TfrmAssistEssai::TfrmAssistEssai(int nbPages) {
    for (int page = 1; page < nbPages; ++page)
        pcReception->addTab(new QWidget, QString());
    InitialiserPage(0);
    pcReception->setCurrentIndex(0);
}

void TfrmAssistEssai::InitialiserPage(int page) {
    pagesInitialisees.append(page);
}

bool TfrmAssistEssai::ControlePage(int page) {
    pagesControlees.append(page);
    return accepter;
}

void TfrmAssistEssai::Executer() {
    ++executions;
    // With both set, abandon wins over erreur.
    if (abandon)
        throw EAbort();
    if (!erreur.isEmpty())
        throw Exception(erreur);
}
