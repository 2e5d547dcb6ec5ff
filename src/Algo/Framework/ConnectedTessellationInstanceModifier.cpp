#include "Algo/Framework/ConnectedTessellationInstanceModifier.h"

#include "Algo/Framework/ExceptionAlgo.h"
#include "Core/Exception.h"
#include "Core/Threads/Mutex.h"
#include "Core/Threads/Parallel.h"
#include "Core/Undo/UndoRedoManager.h"
#include "Polygonal/Mesh/Mesh.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <optional>

namespace Ormel::Algo {

void splitIntoConnectedMeshes(Polygonal::Tessellation&, std::vector<Polygonal::Tessellation*>&) {
    throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
}

void mergeConnectedMesh(Polygonal::Tessellation&, Polygonal::Tessellation&) {
    throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
}

// What the pieces of one part share: how many failed and the first message.
struct ConnectedFailures {
    Core::Mutex mutex;
    std::size_t count = 0;
    std::string first;
};

// One connected piece as a job. The undo suspension of the launching
// thread is pushed and popped on the thread that runs the job.
class ConnectedJobLauncher : public Core::Parallel::CallBack {
public:
    ConnectedJobLauncher(ConnectedTessellationInstanceModifier& modifier, Polygonal::Tessellation& mesh,
                         InstanceModifier::Info& info, bool undoSuspended, ConnectedFailures& failures)
        : modifier_(modifier), mesh_(mesh), info_(info), undoSuspended_(undoSuspended), failures_(failures) {}

    void run() override {
        std::optional<Core::UndoRedoManager::ThreadDisabler> noUndo;
        if (undoSuspended_)
            noUndo.emplace();
        Polygonal::MeshChangeGuard changes(mesh_);
        try {
            modifier_.processConnectedMesh(&mesh_, info_);
        } catch (const Exception& exception) {
            exception.log();
            Core::ThreadLock lock(failures_.mutex);
            if (failures_.count++ == 0)
                failures_.first = exception.getMessage();
        }
    }

private:
    ConnectedTessellationInstanceModifier& modifier_;
    Polygonal::Tessellation& mesh_;
    InstanceModifier::Info& info_;
    bool undoSuspended_;
    ConnectedFailures& failures_;
};

void ConnectedTessellationInstanceModifier::processMesh(Polygonal::Tessellation* tessellation, Info& info) {
    beforeSplit(tessellation, info);
    std::vector<Polygonal::Tessellation*> pieces;
    splitIntoConnectedMeshes(*tessellation, pieces);
    afterSplit();

    ConnectedFailures failures;
    {
        const bool undoSuspended = Core::UndoRedoManager::isThreadDisabled();
        Core::Parallel jobs;
        jobs.deleteJobsWhenDone = true;
        jobs.run(new ConnectedJobLauncher(*this, *tessellation, info, undoSuspended, failures));
        for (Polygonal::Tessellation* piece : pieces)
            jobs.run(new ConnectedJobLauncher(*this, *piece, info, undoSuspended, failures));
        jobs.wait();
    }
    afterConnectedJobs();
    for (Polygonal::Tessellation* piece : pieces) {
        mergeConnectedMesh(*tessellation, *piece);
        piece->destroyIfRequested({true, true, true});
    }
    afterMerge();
    // Every piece failed: the part did not get its operation.
    if (failures.count == pieces.size() + 1)
        throw ExceptionAlgo("%s", "", "", 0, failures.first.c_str());
}

} // namespace Ormel::Algo
