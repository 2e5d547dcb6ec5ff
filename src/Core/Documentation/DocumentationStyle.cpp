#include "Core/Documentation/DocumentationStyle.h"

namespace Ormel::Core {

std::string_view documentationStyleSheet() {
    return R"css(body {
  color: white;
  background-color: #302f2f;
  font-family: arial;
}

div#product {
  width: 100%;
  text-align: center;
}

div#product img {
  margin: 30px;
}

div#product h1 {
  font-size: 36pt;
}

div#product h2 {
  font-size: 18pt;
}

div#modules {
  width: 100%;
  margin-left: auto;
  margin-right: auto;
}

div#module {
  width: 170px;
  float: left;
  /* margin: 0; */
}

a#back {
  font-size: 9pt;
  font-family: arial;
}

div#module a {
  font-size: 7.5pt;
}

div#module img {
  width: 16px;
  height: 16px;
}

h1 {
  font-family: arial;
  font-size: 12pt;
  color: orange;
  margin: 0;
}

h2 {
  font-family: arial;
  font-size: 9pt;
  color: gray;
}

h3 {
  font-family: arial;
  font-size: 7.5pt;
  color: orange;
}

h4 {
  font-family: arial;
  font-size: 12pt;
  color: gray;
}

.img_shadow {
  box-shadow: 0 0 10px black;
}

a {
  color: #fba600;
}

a:hover {
  color: #fbd944;
}
)css";
}

} // namespace Ormel::Core
