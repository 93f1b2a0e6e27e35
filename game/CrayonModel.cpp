#include "game/CrayonModel.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "game/CrayonSegment.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Prefab.h"
#include "platform/core/Describer.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

void CrayonModel::Describe(engine::Describer<CrayonModel>& d) { d.Field("segmentPrefab", &CrayonModel::segmentPrefab); }

void CrayonModel::ManualStart(const CrayonColorDefinition& colorDefinition) {
    colorDefinition_ = colorDefinition;
    segments_.clear();
}

void CrayonModel::ManualUpdate(float deltaTime) {
    for (const auto& segment : segments_)
        if (segment) segment->ManualUpdate(deltaTime);
}

CrayonSegment& CrayonModel::AddSegment(CrayonColor color, bool visible) {
    if (!segmentPrefab) throw std::runtime_error("CrayonModel on '" + Name() + "': no segmentPrefab");
    engine::GameObject* object = engine::Instantiate(*segmentPrefab, &GetGameObject(), true);
    auto* segment = object->GetComponent<CrayonSegment>();
    if (!segment) {
        engine::Destroy(object);
        throw std::runtime_error("CrayonModel on '" + Name() + "': the root of " + segmentPrefab->File() +
                                 " has no CrayonSegment");
    }
    segment->ManualStart(color, colorDefinition_, {0.0f, length_, 0.0f}, visible);
    segments_.emplace_back(segment);
    length_ += 1.0f;
    return *segment;
}

void CrayonModel::Shorten(float ammount) {
    Tip("Shorten");
    if (!std::isfinite(ammount))
        throw std::invalid_argument("CrayonModel::Shorten: ammount must be finite, got " + std::to_string(ammount));
    const float a = length_;
    const float b = a - ammount;
    float tipLength = 0.0f;
    if (b <= 0.0f) {
        length_ = 0.0f;
    } else {
        // The tip is used up when the wear crosses or reaches a whole unit; a crayon whose length is
        // whole has a full tip and keeps it. The last segment is never dropped.
        const bool crossed = std::floor(b) < std::floor(a) || b - std::floor(b) == 0.0f;
        if (a - std::floor(a) > 0.0f && crossed && segments_.size() > 1) {
            if (segments_.front()) engine::Destroy(&segments_.front()->GetGameObject());
            segments_.erase(segments_.begin());
        }
        length_ = b;
        if (b - std::floor(b) > 0.0f)
            tipLength = b <= 1.0f ? b : b - std::trunc(b);
        else  // a whole length: the tip is full unless the segments above it already reach it
            tipLength = static_cast<float>(segments_.size() - 1) < b ? 1.0f : 0.0f;
    }
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        if (!segments_[i]) continue;
        if (i == 0)
            segments_[i]->SetLengthAndPositionY(tipLength, 0.0f);
        else
            segments_[i]->SetLengthAndPositionY(1.0f, tipLength + static_cast<float>(i - 1));
    }
}

void CrayonModel::Roll(float zAngleDegree) {
    GetTransform().SetLocalRotation(engine::Quat::Euler(0.0f, 0.0f, zAngleDegree));
}

void CrayonModel::Reset(const CrayonModel& src) {
    const engine::Transform& from = src.GetTransform();
    GetTransform().SetPositionAndRotation(from.Position(), from.Rotation());
    GetTransform().SetLocalScale(from.LocalScale());
    // Colours first: src may be this model.
    std::vector<CrayonColor> colors;
    for (const auto& segment : src.segments_)
        if (segment) colors.push_back(segment->ColorName());
    const float srcLength = src.length_;
    // Dropped segments are destroyed, so repeated finishes leave nothing behind in the tree.
    for (const auto& segment : segments_)
        if (segment) engine::Destroy(&segment->GetGameObject());
    segments_.clear();
    for (CrayonColor color : colors) AddSegment(color, true);
    length_ = srcLength;
    // Laid out to the copied length at once: the copy shows during the finish's take-over, before
    // any wear would lay it out.
    if (!segments_.empty()) Shorten(0.0f);
}

engine::Vec3 CrayonModel::CalcTopPosition() const { return GetTransform().TransformPoint({0.0f, length_, 0.0f}); }

engine::ColorF CrayonModel::TipColor() const { return colorDefinition_.GetColor(Tip("TipColor").ColorName()); }

CrayonColor CrayonModel::TipColorName() const { return Tip("TipColorName").ColorName(); }

engine::Quat CrayonModel::LocalRotation() const { return GetTransform().LocalRotation(); }

const CrayonSegment& CrayonModel::Tip(const char* operation) const {
    if (segments_.empty() || !segments_.front())
        throw std::logic_error(std::string("CrayonModel::") + operation + " on '" + Name() +
                               "': the crayon has no segments");
    return *segments_.front();
}
