// Registrations that replace each other or name nothing.

function ConstNode(content) {
    this.content = content;
}
ConstNode.prototype.render = function (context) {
    return this.content;
};

function firstFactory(tagContent, parser) {
    return Node("ConstNode", "f");
}
function secondFactory(tagContent, parser) {
    return Node("ConstNode", "g");
}
Library.addFactory("firstFactory", "first");
Library.addFactory("firstFactory", "twice");
Library.addFactory("secondFactory", "twice");
Library.addFactory("noSuchFactoryFunction", "ghost");

function myFilter(input) {
    return "my";
}
myFilter.filterName = "upper2";
function unnamedFilter(input) {
    return "unnamed";
}
Library.addFilter("myFilter");
Library.addFilter("unnamedFilter");
Library.addFilter("noSuchFilterFunction");
