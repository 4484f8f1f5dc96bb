#pragma once

// The hourglass while a piece of work runs: the cursor that was shown comes back however the work ends.
class TCurseurSablier {
public:
    TCurseurSablier();
    ~TCurseurSablier();
    TCurseurSablier(const TCurseurSablier&) = delete;
    TCurseurSablier& operator=(const TCurseurSablier&) = delete;

    // Puts the cursor back now.
    void Retablir();

private:
    bool m_actif = true;
};
