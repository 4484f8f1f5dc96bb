#include "Exceptions.h"
#include "InstallationEssai.h"
#include "LectureJournal.h"
#include "ModeleModule.h"
#include "TestDatabase.h"
#include "UdmMain.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include <functional>

namespace {

using namespace Qt::StringLiterals;

// A screen of this run reads rows of two test establishments, another run changes them (autocommitted
// statements on a connection of its own, which the journal's triggers note like any writer), then the
// screen saves: the save is checked against what the screen read.
class LectureJournal : public TestAvecBase {
protected:
    static void SetUpTestSuite() {
        TestAvecBase::SetUpTestSuite();
        TestDatabase::executerSql(
            u"INSERT INTO ETABLISSEMENTS (ETABLISSEMENT_ID, AGENCE_ID, PATRONYME) VALUES "
            "('0750011A', '0750011A', 'Lu'), ('0750012B', '0750011A', 'Lu aussi')"_s);
    }

    void SetUp() override {
        TestAvecBase::SetUp();
        TestDatabase::executerSql(
            u"DELETE FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID IN ('0750011A', '0750012B'); "
            "INSERT INTO ETABLISSEMENTS (ETABLISSEMENT_ID, AGENCE_ID, PATRONYME) VALUES "
            "('0750011A', '0750011A', 'Lu'), ('0750012B', '0750011A', 'Lu aussi'); "
            "UPDATE JOURNAL_ESSAIS SET FORCER_CONCURRENCE = NULL"_s);
        m_session = m_installation.OuvrirSession();
    }

    void TearDown() override {
        m_lecture.reset();
        m_session.reset();
    }

    // The screen reads both rows.
    void Lire() {
        m_lecture = std::make_unique<TLectureJournal>();
        m_lecture->Ouvrir();
        m_lecture->Noter(u"ETABLISSEMENTS"_s, {u"0750011A"_s});
        m_lecture->Noter(u"ETABLISSEMENTS"_s, {u"0750012B"_s});
    }

    // The screen saves the first row's name.
    void Enregistrer(const QString& patronyme) {
        m_session->StartTrans(*m_lecture);
        try {
            QSqlQuery requete(m_session->MyConnection());
            TdmModeleModule::Executer(
                requete, u"UPDATE ETABLISSEMENTS SET PATRONYME = :P WHERE ETABLISSEMENT_ID = '0750011A'"_s,
                {{u":P"_s, patronyme}});
            m_session->CommitTrans();
        } catch (...) {
            if (m_session->EnTransaction())
                m_session->RollbackTrans();
            throw;
        }
    }

    static void Autre(const QString& sql) { TestDatabase::executerSql(sql); }

    static QString Patronymes() {
        QSqlQuery requete(TestDatabase::administrateur(u"essai"_s));
        requete.exec(u"SELECT GROUP_CONCAT(PATRONYME ORDER BY ETABLISSEMENT_ID SEPARATOR '|') FROM "
                     "ETABLISSEMENTS WHERE ETABLISSEMENT_ID IN ('0750011A', '0750012B')"_s);
        return requete.next() ? requete.value(0).toString() : QString();
    }

    void EnregistrementRefuse(const QString& patronyme) {
        EXPECT_THROW(Enregistrer(patronyme), EConcurrence);
        EXPECT_FALSE(m_session->EnTransaction());
    }

    InstallationEssai m_installation;
    std::unique_ptr<TdmMain> m_session;
    std::unique_ptr<TLectureJournal> m_lecture;
};

// Whatever another run did to a row the screen showed after the reading, the save is refused and the
// other run's change stays; what it did to other rows does not matter.
TEST_F(LectureJournal, UnChangementApresLaLectureRefuseLEnregistrement) {
    struct Cas {
        const char* nom;
        QString autre;
        bool refuse;
        QString apres;
    };
    const Cas cas[] = {
        {"the saved row changed",
         u"UPDATE ETABLISSEMENTS SET PATRONYME = 'Autre' WHERE ETABLISSEMENT_ID = '0750011A'"_s, true,
         u"Autre|Lu aussi"_s},
        {"another row shown changed",
         u"UPDATE ETABLISSEMENTS SET PATRONYME = 'Autre' WHERE ETABLISSEMENT_ID = '0750012B'"_s, true,
         u"Lu|Autre"_s},
        {"the saved row deleted", u"DELETE FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = '0750011A'"_s, true,
         u"Lu aussi"_s},
        {"the same value written again",
         u"UPDATE ETABLISSEMENTS SET PATRONYME = 'Lu' WHERE ETABLISSEMENT_ID = '0750011A'"_s, true,
         u"Lu|Lu aussi"_s},
        {"a row not shown changed",
         u"UPDATE ETABLISSEMENTS SET PATRONYME = PATRONYME WHERE ETABLISSEMENT_ID = '0690001A'"_s, false,
         u"Mien|Lu aussi"_s},
        {"nobody wrote", QString(), false, u"Mien|Lu aussi"_s},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        TearDown();
        SetUp();
        Lire();
        if (!c.autre.isEmpty())
            Autre(c.autre);
        if (c.refuse)
            EnregistrementRefuse(u"Mien"_s);
        else
            EXPECT_NO_THROW(Enregistrer(u"Mien"_s));
        EXPECT_EQ(Patronymes(), c.apres);
    }
}

// However long the screen stays open, and whatever the journal forgets meanwhile for the others, a change
// made after the reading still counts.
TEST_F(LectureJournal, LaPurgeGardeCeQuUneLectureNAPasVu) {
    Lire();
    Autre(u"UPDATE ETABLISSEMENTS SET PATRONYME = 'Autre' WHERE ETABLISSEMENT_ID = '0750012B'"_s);
    // Another run's journalled transaction ends with the purge.
    auto autre = m_installation.OuvrirSession(u"Autre"_s);
    autre->StartTrans(true);
    autre->CommitTrans();
    autre->ViderJournal();
    autre.reset();
    EnregistrementRefuse(u"Mien"_s);
    EXPECT_EQ(Patronymes(), u"Lu|Autre"_s);
}

// After a save that went through, the screen saves again what it shows; a change of the other run after
// that save refuses the next one.
TEST_F(LectureJournal, UnEnregistrementReussiRenouvelleLaLecture) {
    Lire();
    Enregistrer(u"Premier"_s);
    Enregistrer(u"Second"_s);
    EXPECT_EQ(Patronymes(), u"Second|Lu aussi"_s);
    Autre(u"UPDATE ETABLISSEMENTS SET PATRONYME = 'Autre' WHERE ETABLISSEMENT_ID = '0750012B'"_s);
    EnregistrementRefuse(u"Troisième"_s);
    EXPECT_EQ(Patronymes(), u"Second|Autre"_s);
    // A refused save leaves the reading as it was: the screen must read again.
    EnregistrementRefuse(u"Troisième"_s);
    Lire();
    EXPECT_NO_THROW(Enregistrer(u"Troisième"_s));
    EXPECT_EQ(Patronymes(), u"Troisième|Autre"_s);
}

// A reading the server no longer knows (the connection that made it was lost) cannot be checked: the save
// is refused before anything is written.
TEST_F(LectureJournal, UneLecturePerdueRefuseLEnregistrement) {
    Lire();
    Autre(u"DELETE FROM JOURNAL_LECTURES"_s);
    EnregistrementRefuse(u"Mien"_s);
    EXPECT_EQ(Patronymes(), u"Lu|Lu aussi"_s);
}

// What a transaction reads is its own (a document printed inside another's transaction): no reading is
// registered, and a save started from it is refused rather than left unchecked.
TEST_F(LectureJournal, UneLectureDansUneTransactionNeVautRien) {
    m_session->StartTrans(true);
    Lire();
    m_session->RollbackTrans();
    EXPECT_EQ(m_lecture->Id(), 0u);
    EnregistrementRefuse(u"Mien"_s);
    EXPECT_EQ(Patronymes(), u"Lu|Lu aussi"_s);
}

// Two screens of two runs read the same rows and save at once: the second to save is refused.
TEST_F(LectureJournal, DeuxEcransDeDeuxSessions) {
    auto autre = m_installation.OuvrirSession(u"Autre"_s);
    Lire();
    TLectureJournal sienne;
    // The other run's reading, made on its own connection.
    TdmMain* principal = dmMain;
    dmMain = autre.get();
    sienne.Ouvrir();
    sienne.Noter(u"ETABLISSEMENTS"_s, {u"0750011A"_s});
    autre->StartTrans(sienne);
    QSqlQuery requete(autre->MyConnection());
    TdmModeleModule::Executer(
        requete, u"UPDATE ETABLISSEMENTS SET PATRONYME = 'Sien' WHERE ETABLISSEMENT_ID = '0750011A'"_s);
    autre->CommitTrans();
    sienne.Fermer();
    dmMain = principal;
    EnregistrementRefuse(u"Mien"_s);
    EXPECT_EQ(Patronymes(), u"Sien|Lu aussi"_s);
}

// Closing the screen, or ending the run, leaves no reading behind.
TEST_F(LectureJournal, UneLectureFermeeNeResteQuAvecSonEcran) {
    const auto lectures = [] {
        QSqlQuery requete(TestDatabase::administrateur(u"essai"_s));
        requete.exec(u"SELECT COUNT(*) FROM JOURNAL_LECTURES"_s);
        return requete.next() ? requete.value(0).toInt() : -1;
    };
    Lire();
    EXPECT_EQ(lectures(), 1);
    m_lecture.reset();
    EXPECT_EQ(lectures(), 0);
    Lire();
    m_session->ViderJournal();
    EXPECT_EQ(lectures(), 0);
}

} // namespace
