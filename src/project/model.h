#pragma once
// The animation under edit: one AnimationInfo with its frames numbered from 1, and the
// module variables of the project.
#include <QString>
#include <QVector>

struct FrameInfo {
    QString ImageFile;        // full path of the frame's picture
    QString Url;              // link address, empty for none
    qint16 Target = 0;        // 0-3: "_Self", "_Blank", "_Top", "_Parent"
    qint16 Effect = 0;        // 0-20, the effect table's index
    QString Speed;            // as typed
    QString Delay;            // as typed
    QString RotateCount;      // as typed
    qint16 StartPos = 19;     // start cell 0-20
    qint16 StartX = 0;        // computed for output, never stored
    qint16 StartY = 0;
};

struct AnimationInfo {
    qint16 MaxWidth = 0;
    qint16 MaxHeight = 0;
    QVector<FrameInfo> Frames{FrameInfo()};  // element 0 exists and is no frame
};

struct ProjectState {
    QVector<AnimationInfo> gAnimations{AnimationInfo()};
    int gCurrentAnimation = 0;
    int gFrameCount = 0;
    int gThumbCount = 0;
    int gCurrentFrame = 1;
    int gMaxFrameWidth = 0;
    int gMaxFrameHeight = 0;
    bool gProjectDirty = false;
    bool gUserEdit = true;
    int gDragIndex = -1;
    int gDeletePos = 0;       // frame number of the thumbnail last dropped on the guillotine

    AnimationInfo& animation() { return gAnimations[gCurrentAnimation]; }
    // Frame n (1..gFrameCount); callers check the range first.
    FrameInfo& frame(int n) { return animation().Frames[n]; }
    bool hasFrame(int n) const { return n >= 1 && n <= gFrameCount; }
};

// The one instance for the run. Tests call resetProjectState() to start fresh.
ProjectState& P();
void resetProjectState();
