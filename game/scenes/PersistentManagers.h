#pragma once

namespace pq
{
class Device;
class StageDataManager;

// The managers that live across scene changes. The first scene makes them all; a scene entered
// without it (from the command line, or in a test) makes those still missing, so each scene can
// be started on its own.
//
// The data managers, each only when missing and in the order the save store needs: the save
// store first, since the managers after it read the progress at their creation, and the world
// list before the stage catalogue, which loads the current world's stages.
StageDataManager* EnsureDataManagers(Device& device);
// The data managers, then the persistent services when they are missing too.
StageDataManager* EnsurePersistentManagers(Device& device);
}
