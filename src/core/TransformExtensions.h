// TransformExtensions: helpers over a transform's children (clearing a list, collecting components).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace quorble {

class TransformExtensions {
public:
    // Destroys the object of every child, last child first; they go at the end of the frame.
    static void DeleteAllChild(qb::Transform& transform);

    // The T of each direct child that has one, in child order; pointers valid for this call.
    template <typename T>
    static std::vector<T*> GetAllChilds(qb::Transform& t) {
        std::vector<T*> out;
        for (qb::Transform* child : t.Children())
            if (T* c = child->gameObject().GetComponent<T>()) out.push_back(c);
        return out;
    }

    // Depth first: for each direct child in order, its T (if any), then the same for its own children.
    template <typename T>
    static std::vector<T*> GetAllChildsRecursively(qb::Transform& t) {
        std::vector<T*> out;
        CollectRecursively(t, out);
        return out;
    }

    // The T below `t` by the path of its object ("t/child/grandchild"), depth first; a later object with the
    // same path replaces an earlier one.
    template <typename T>
    static std::map<std::string, T*> GetAllChildsAndPathRecursively(qb::Transform& t) {
        std::map<std::string, T*> out;
        CollectWithPath(t, t.gameObject().Name(), out);
        return out;
    }

private:
    template <typename T>
    static void CollectRecursively(qb::Transform& t, std::vector<T*>& out) {
        for (qb::Transform* child : t.Children()) {
            if (T* c = child->gameObject().GetComponent<T>()) out.push_back(c);
            CollectRecursively(*child, out);
        }
    }
    template <typename T>
    static void CollectWithPath(qb::Transform& t, const std::string& path, std::map<std::string, T*>& out) {
        for (qb::Transform* child : t.Children()) {
            std::string childPath = path + "/" + child->gameObject().Name();
            if (T* c = child->gameObject().GetComponent<T>()) out[childPath] = c;
            CollectWithPath(*child, childPath, out);
        }
    }
};

}  // namespace quorble
