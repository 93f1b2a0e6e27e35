/*
 * Moves the rider by forces, grows and wears down the crayon it carries, and decides when the run
 * is lost. ManualStart has to come first, since it copies the tuning values and gives the crayon
 * its first segment. From then on ManualUpdate steers and reveals segments whose items have
 * landed, while trigger events add those segments and note the goal. Death and the goal line are
 * kept as flags, and either one ends the steering.
 */
#include "game/Me.h"

#include <cmath>

#include "game/CrayonItem.h"
#include "game/CrayonModel.h"
#include "game/CrayonSegment.h"
#include "game/Goal.h"
#include "game/Surfer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

void Me::Settings::Describe(engine::Describer<Settings>& d) {
    d.Field("xSensitivity", &Settings::xSensitivity)
        .Field("zSpeed", &Settings::zSpeed)
        .Field("xDamp", &Settings::xDamp)
        .Field("zDamp", &Settings::zDamp)
        .Field("shorteningSpeed", &Settings::shorteningSpeed)
        .Field("rollRecovery", &Settings::rollRecovery)
        .Field("roll", &Settings::roll)
        .Field("itemGetAnimationDuration", &Settings::itemGetAnimationDuration);
}

// Keeps Ref handles instead of plain pointers, so that ManualUpdate can test whether the item
// still exists before asking about its flight.
Me::GettingItem::GettingItem(CrayonItem& collectedItem, CrayonSegment& hiddenSegment)
    : item(&collectedItem),
      segment(&hiddenSegment) {}

void Me::Describe(engine::Describer<Me>& d) {
    d.Field("firstSegmentColor", &Me::firstSegmentColor)
        .Field("myRigidbody", &Me::myRigidbody)
        .Field("myCollider", &Me::myCollider)
        .Field("crayonModel", &Me::crayonModel);
}

// Settings and colours are stored as copies, so later changes to the caller's objects do not reach
// a run in progress.
void Me::ManualStart(const Settings& settings, const CrayonColorDefinition& crayonColorDefinition, Surfer& surfer) {
    surfer_ = &surfer;
    settings_ = settings;
    crayonModel->ManualStart(crayonColorDefinition);
    crayonModel->AddSegment(firstSegmentColor, true);
    crayonColorDefinition_ = crayonColorDefinition;
    gettingItems_.clear();
    beyondGoalLine_ = false;
    collectedItems_ = 0;
}

void Me::ManualUpdate(float deltaTime, const engine::Vec2& inputDelta, const DynamicRoad::PointInfo& pointInfo) {
    // Read once, before any force is added, so the death report, the steering and the heading all
    // work from the same velocity.
    const engine::Vec3 velocity = myRigidbody->Velocity();
    if (Position().y < pointInfo.center.y - 1.0f || crayonModel->Length() <= 0.0f) {
        // The old value of dead_ is tested before it is set, so the figure is told of the death
        // only once although this branch is taken again on later ticks.
        if (!dead_ && surfer_) surfer_->OnDie(velocity);
        dead_ = true;
    } else if (!dead_ && !beyondGoalLine_) {
        const engine::Vec3 right = pointInfo.rotation * engine::Vec3{1, 0, 0};
        const engine::Vec3 forward = pointInfo.rotation * engine::Vec3{0, 0, 1};
        // Pull proportional to the missing speed: with zSpeed 10, zDamp 5 and a present speed of 8
        // the command is 50 - 40 = 10, and it falls to 0 at speed 10. The sideways command has the
        // same form, with the pointer delta setting the target.
        const engine::Vec3 forwardCommand =
            forward * (settings_.zSpeed * settings_.zDamp - engine::Vec3::Dot(velocity, forward) * settings_.zDamp);
        const float sideCommand = inputDelta.x * settings_.xSensitivity * settings_.xDamp -
                                  engine::Vec3::Dot(velocity, right) * settings_.xDamp;
        const engine::Vec3 acceleration = forwardCommand + right * sideCommand;
        // Part of the old roll fades before the new turn is added: a rollRecovery of 5 over 0.02 s
        // keeps 90 percent of it.
        crayonRoll_ = crayonRoll_ * (1.0f - settings_.rollRecovery * deltaTime);
        crayonRoll_ = crayonRoll_ - sideCommand * settings_.roll;
        crayonModel->Roll(crayonRoll_);
        myRigidbody->AddForce(acceleration, engine::ForceMode::Acceleration);
    }

    // Below this speed the last heading is kept. Above it the yaw comes from x and z in degrees,
    // so a velocity of (1, 0, 1) faces 45. This also goes on after death and past the goal.
    if (velocity.Length() > 1.0f) {
        myRigidbody->MoveRotation(engine::Quat::Euler(0, std::atan2(velocity.x, velocity.z) * 57.29578f, 0));
    }

    // Only the oldest flight is looked at, and at most one segment is revealed per tick, so
    // segments appear in the order they were collected.
    if (!gettingItems_.empty()) {
        GettingItem& head = gettingItems_.front();
        // An item destroyed meanwhile can never complete its flight; its segment shows at once.
        if (!head.item || head.item->GetAnimationComplete()) {
            if (head.segment) head.segment->Show();
            gettingItems_.pop_front();
        }
    }

    crayonModel->ManualUpdate(deltaTime);
}

void Me::OnTriggerEnter(engine::Collider& other) {
    if (dead_) return;
    engine::GameObject& entered = other.GetGameObject();
    if (CrayonItem* item = entered.GetComponent<CrayonItem>()) {
        engine::Transform& crayonTransform = crayonModel->GetTransform();
        // Taken before the new segment is added, because the item must land on the present top of
        // the crayon.
        const float length = crayonModel->Length();
        // A crayon of 0.5 or less gets its segment visible at once and the item is hidden;
        // otherwise the item flies and the segment stays hidden until it lands.
        if (length > 0.5f) {
            const float theta = engine::Engine::Current().GetRandom().Range(0.0f, 6.2831855f);
            // The flight bends through a random point on a circle of radius 1 around the crayon's
            // axis, one unit above its top.
            const engine::Vec3 midPoint{std::cos(theta), length + 1.0f, std::sin(theta)};
            const engine::Vec3 endPoint{0, length, 0};
            item->PlayGetAnimation(settings_.itemGetAnimationDuration, midPoint, endPoint, crayonTransform);
            CrayonSegment& segment = crayonModel->AddSegment(item->Color(), false);
            gettingItems_.emplace_back(*item, segment);
        } else {
            crayonModel->AddSegment(item->Color(), true);
            item->Hide();
        }
        ++collectedItems_;
        // Read again after the segment was added: with a new length of 3 the figure climbs from 2
        // to 3.
        const float newLength = crayonModel->Length();
        if (surfer_) {
            surfer_->PlayGetAnimation(settings_.itemGetAnimationDuration, {0, newLength - 1.0f, 0}, {0, newLength, 0},
                                      crayonTransform);
        }
    }
    if (entered.GetComponent<Goal>()) beyondGoalLine_ = true;
}

// Wears the crayon and refits the collider so that its box runs from 0 to the new length, hence
// the centre at half: length 3 gives a centre of 1.5. A crayon worn to nothing is found by the
// next ManualUpdate, which declares the rider dead.
void Me::ShortenCrayon(float distance) {
    crayonModel->Shorten(settings_.shorteningSpeed * distance);
    const float length = crayonModel->Length();
    myCollider->SetSize({1, length, 1});
    myCollider->SetCenter({0, length * 0.5f, 0});
}

void Me::StartFigure() {
    if (surfer_) surfer_->OnLevelStart(CalcCrayonTop());
}

void Me::UpdateFigure(float deltaTime) {
    if (surfer_) surfer_->ManualUpdate(deltaTime, CalcCrayonTop(), LocalRotation(), CrayonLocalRotation());
}

engine::Vec3 Me::Velocity() const { return myRigidbody->Velocity(); }

engine::Vec3 Me::CalcCrayonTop() const { return crayonModel->CalcTopPosition(); }

float Me::CrayonLength() const { return crayonModel->Length(); }

engine::Quat Me::LocalRotation() const { return GetTransform().LocalRotation(); }

engine::Quat Me::CrayonLocalRotation() const { return crayonModel->LocalRotation(); }

engine::ColorF Me::TipColor() const { return crayonModel->TipColor(); }
