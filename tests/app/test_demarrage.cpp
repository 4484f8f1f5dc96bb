#include "InstallationEssai.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

// The program itself, started as a user starts it, on a test installation.
class Programme : public TestAvecBase {
protected:
    void SetUp() override {
        TestAvecBase::SetUp();
        ASSERT_TRUE(QFileInfo(Executable()).isExecutable()) << Executable().toStdString();
        QFile::setPermissions(m_session.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    void TearDown() override {
        for (QProcess* copie : {&m_premiere, &m_troisieme}) {
            copie->kill();
            copie->waitForFinished();
        }
    }

    static QString Executable() {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/../src/app/ordanel");
    }

    void Lancer(QProcess& copie) const {
        QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
        environnement.insert(QStringLiteral("ORDANEL_SETTINGS_ROOT"), m_installation.Dossier());
        environnement.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_session.path());
        environnement.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        copie.setProcessEnvironment(environnement);
        copie.start(Executable(), {});
        ASSERT_TRUE(copie.waitForStarted());
    }

    // Waits until the running copy has connected to the database (its log says so).
    bool Connectee() const {
        const QDeadlineTimer limite(20000);
        while (!limite.hasExpired()) {
            for (const LigneJournal& ligne : m_installation.LignesJournal()) {
                if (ligne.Texte == QStringLiteral("VZAL : Base connectée"))
                    return true;
            }
            QThread::msleep(50);
        }
        return false;
    }

    InstallationEssai m_installation;
    QTemporaryDir m_session; // the user's runtime folder
    QProcess m_premiere;
    QProcess m_troisieme;
};

// A second copy in the same user session ends at once, silently, and the first goes on; a copy that
// crashed does not keep the next one out.
TEST_F(Programme, UneCopieParSession) {
    Lancer(m_premiere);
    ASSERT_TRUE(Connectee()) << m_premiere.readAllStandardError().toStdString();

    QProcess seconde;
    Lancer(seconde);
    ASSERT_TRUE(seconde.waitForFinished(10000));
    EXPECT_EQ(seconde.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(seconde.exitCode(), 0);
    EXPECT_TRUE(seconde.readAllStandardOutput().isEmpty());
    EXPECT_TRUE(seconde.readAllStandardError().isEmpty());
    EXPECT_EQ(m_premiere.state(), QProcess::Running);

    m_premiere.kill();
    ASSERT_TRUE(m_premiere.waitForFinished());
    QFile::remove(m_installation.Fichier(QStringLiteral("ordanel.log")));
    Lancer(m_troisieme);
    EXPECT_TRUE(Connectee()) << m_troisieme.readAllStandardError().toStdString();
    EXPECT_EQ(m_troisieme.state(), QProcess::Running);
}

} // namespace
